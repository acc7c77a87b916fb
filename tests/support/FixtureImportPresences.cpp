/*
 * Prepares the surroundings of an attendance import and turns its results into text that tests can
 * compare. ChargeAnnee fills the shared state from the database, while Dossiers lays out the
 * folders and points SCOLARO_CONF at a configuration naming them for as long as the object lives.
 * Afterwards RelevesEnBase reads the stored rows back through Decrit, so expected and stored
 * readings share one form. Lit and Archives do the same for the files left on disk.
 */
#include "FixtureImportPresences.h"

#include "core/model/Classe_TarifGarderie.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace FixtureImportPresences {

std::vector<FixtureGarderie::TBande> Bandes()
{
    // Some bands overlap: an exit at 16:00 lies in both evening care and study, and 12:00 in both
    // noon care and meals, so the hour alone does not settle the family.
    return {
        {FAMILLE_GARDERIE_MATIN, JOUR_TOUS, "07:00", "11:00", FORFAIT_PERIODE, "1.00", SCAN_ENTREE, "0.50"},
        {FAMILLE_GARDERIE_MIDI, JOUR_TOUS, "11:30", "13:30", FORFAIT_PERIODE, "0.50", SCAN_PRESENCE, "0.50"},
        {FAMILLE_GARDERIE_SOIR, JOUR_TOUS, "15:30", "18:00", FORFAIT_HEURE, "1.20", SCAN_SORTIE, "0.60"},
        {FAMILLE_ETUDE, JOUR_TOUS, "15:30", "16:30", FORFAIT_PERIODE, "2.00", SCAN_SORTIE, "1.00"},
        {FAMILLE_REPAS, JOUR_TOUS, "11:30", "13:30", FORFAIT_PERIODE, "0", SCAN_PRESENCE, "0"},
    };
}

void FixeParametre(TestDatabase &db, int numero, const QString &valeur)
{
    db.Exec(QStringLiteral("UPDATE OR INSERT INTO PARAMETRE (PARAMETRE_ID, VALEUR) VALUES (?, ?) "
                           "MATCHING (PARAMETRE_ID)"),
            {numero, valeur});
}

void ChargeAnnee(TestDatabase &db, TGlobalVar &g, int annee)
{
    // Written before the settings are loaded, since g takes its values from the table.
    FixeParametre(db, 27, QString::number(annee));
    ChargeParametresGlobaux(g, db.Db());
    // The bands go into g before the school year is built, because ConstruitAnneeScolaire receives
    // g.
    g.TarifsGarderies = FixtureGarderie::Tarifs(Bandes());
    InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, annee, db.Db()));
}

namespace {
QString heure(THeure h)
{
    // Fixed widths with leading zeros: 7 h 5 gives "07:05:00.0000".
    return QStringLiteral("%1:%2:%3.%4")
        .arg(h.Hours(), 2, 10, QLatin1Char('0'))
        .arg(h.Minutes(), 2, 10, QLatin1Char('0'))
        .arg(h.Seconds(), 2, 10, QLatin1Char('0'))
        .arg(h.TenThousandths(), 4, 10, QLatin1Char('0'));
}
} // namespace

QString Decrit(const TPresence &p)
{
    return QStringLiteral("%1;%2;%3;%4;%5;%6")
        .arg(p.ELEVE_ID)
        .arg(p.TYPE_PRESENCE)
        .arg(p.DATE_RELEVE.toString(QStringLiteral("yyyyMMdd")), heure(p.HEURE_ENTREE), heure(p.HEURE_SORTIE),
             p.CODE_IMPLANTATION);
}

QStringList RelevesEnBase(TestDatabase &db)
{
    QSqlQuery q(db.Db());
    // The order makes the list comparable whatever the order of insertion. Rows equal in all four
    // sort columns have no fixed order between them.
    q.exec(QStringLiteral("SELECT ELEVE_ID, TYPE_PRESENCE, DATE_RELEVE, HEURE_ENTREE, HEURE_SORTIE, "
                          "CODE_IMPLANTATION FROM PRESENCES "
                          "ORDER BY DATE_RELEVE, HEURE_ENTREE, HEURE_SORTIE, ELEVE_ID"));
    QStringList l;
    while (q.next()) {
        TPresence p;
        p.ELEVE_ID = q.value(0).toInt();
        p.TYPE_PRESENCE = q.value(1).toInt();
        p.DATE_RELEVE = q.value(2).toDate();
        p.HEURE_ENTREE = THeure::FromSql(q.value(3));
        p.HEURE_SORTIE = THeure::FromSql(q.value(4));
        p.CODE_IMPLANTATION = q.value(5).toString();
        l << Decrit(p);
    }
    return l;
}

QString Ecrit(const QString &chemin, const QByteArray &contenu)
{
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(contenu);
    // The path comes back even when the file could not be opened, so a call can stand directly as
    // an argument.
    return chemin;
}

QByteArray Lit(const QString &chemin)
{
    QFile f(chemin);
    // The marker tells a file that cannot be opened from an empty one, which gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

Dossiers::Dossiers()
{
    Presences = Racine.filePath(QStringLiteral("Presences"));
    Traitement = Racine.filePath(QStringLiteral("Presences/Traitement"));
    Temp = Racine.filePath(QStringLiteral("Temp"));
    // Only Temp is created here; the two attendance folders are merely named, and Archives gives
    // an empty list while its folder does not exist.
    QDir().mkpath(Temp);
    Conf = Racine.filePath(QStringLiteral("Scolaro.conf"));
    QFile f(Conf);
    if (f.open(QIODevice::WriteOnly)) {
        f.write("[Presences]\nDossier=" + Presences.toUtf8() + "\nTraitement=" + Traitement.toUtf8() + "\n");
        f.close();
    }
    // Saved before the variable is overwritten. Nested instances must end in reverse order, or an
    // outer value is lost.
    AncienneConf = qgetenv("SCOLARO_CONF");
    qputenv("SCOLARO_CONF", Conf.toLocal8Bit());
}

Dossiers::~Dossiers()
{
    // qgetenv gives an empty array for an unset variable and for an empty one, so both end up
    // unset. Racine is removed after this body, once the variable no longer names a file in it.
    if (AncienneConf.isEmpty())
        qunsetenv("SCOLARO_CONF");
    else
        qputenv("SCOLARO_CONF", AncienneConf);
}

QStringList Dossiers::Archives() const
{
    return QDir(Presences).entryList(QDir::Files, QDir::Name);
}

} // namespace FixtureImportPresences
