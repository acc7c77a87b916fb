// The bank statement import on a real database: what step 2 stores in
// EXTRAITS and FRAIS_ELEVE under each communication scheme, with its counts;
// re-imports and overlapping exports that must book nothing twice, also when
// two workstations import them at once; a line booked meanwhile by another
// workstation; counters that give no key.
#include "ElevesFixture.h"

#include "core/finance/Communication.h"
#include "core/finance/ImportVirements.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Extrait.h"
#include "core/model/Classe_FraisEleve.h"
#include "core/model/Kalistra_Global.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

using namespace ElevesFixture;

namespace {

constexpr int ANNEE = 2025;

// A framed communication from its first ten digits.
QString communication(const QString &base)
{
    return Communication::EncadreCommunication(Communication::ChiffresAvecCle(base));
}
// Pupil-first: pupil, month, two-digit year, type digit.
QString pupilFirst(int eleve, int mois, int annee, int type)
{
    return communication(QStringLiteral("%1%2%3%4")
                             .arg(eleve, 5, 10, QLatin1Char('0'))
                             .arg(mois, 2, 10, QLatin1Char('0'))
                             .arg(annee, 2, 10, QLatin1Char('0'))
                             .arg(type));
}
// Type-first: type digit, "0", pupil, "0", two-digit year.
QString typeFirst(int type, int eleve, int annee)
{
    return communication(QString::number(type) + QLatin1Char('0') + QStringLiteral("%1").arg(eleve, 5, 10, QLatin1Char('0'))
                         + QLatin1Char('0') + QStringLiteral("%1").arg(annee, 2, 10, QLatin1Char('0')));
}

TMouvement mvt(const QString &donneur, const QDate &date, qint64 cents, const QString &communication,
               const QString &compte = QStringLiteral("BE71 0961 2345 6769"))
{
    TMouvement m;
    m.Donneur = donneur;
    m.Date = date;
    m.Montant = TMoney::FromCents(cents);
    m.Communication = communication;
    m.Compte = compte;
    return m;
}

TLectureReleve lecture(const QList<TMouvement> &m)
{
    TLectureReleve l;
    l.Mouvements = m;
    return l;
}

// "pupil|month|type|amount in cents|remark|statement line" of every FRAIS_ELEVE row, by key.
QStringList fraisEnBase(TestDatabase &db)
{
    QStringList r;
    QSqlQuery q(db.Db());
    q.exec(QStringLiteral("SELECT ELEVE_ID, MOIS, TYPE_FAMILLE_FRAIS, MONTANT_VERSE, REMARQUE, EXTRAIT_ID, "
                          "ANNEE_SCOLAIRE, LISTEFRAIS_ID, GROUPE_FRAIS_ID, DATE_VERSEMENT FROM FRAIS_ELEVE "
                          "ORDER BY FRAIS_ELEVE_ID"));
    while (q.next()) {
        r << QStringLiteral("%1|%2|%3|%4|%5|%6")
                 .arg(q.value(0).toInt())
                 .arg(q.value(1).toInt())
                 .arg(q.value(2).toInt())
                 .arg(TMoney::FromSql(q.value(3)).Units() / 100) // cents
                 .arg(q.value(4).toString())
                 .arg(q.value(5).toInt());
        if (q.value(6).toInt() != ANNEE || !q.isNull(7) || !q.isNull(8) || !q.isNull(9))
            r << QStringLiteral("unexpected year, fee, group or date");
    }
    return r;
}

// "payer|date|amount in cents|communication|year" of every EXTRAITS row, by key.
QStringList extraitsEnBase(TestDatabase &db)
{
    QStringList r;
    QSqlQuery q(db.Db());
    q.exec(QStringLiteral("SELECT DONNEUR_ORDRE, DATE_VIREMENT, MONTANT, COMMUNICATION, ANNEE_SCOLAIRE, FLG_IGNORE, "
                          "TYPE_RESPONSABLE FROM EXTRAITS ORDER BY EXTRAIT_ID"));
    while (q.next())
        r << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                 .arg(q.value(0).toString(), q.value(1).toDate().toString(QStringLiteral("dd/MM/yyyy")))
                 .arg(TMoney::FromSql(q.value(2)).Units() / 100)
                 .arg(q.value(3).toString())
                 .arg(q.value(4).toInt())
                 .arg(q.isNull(5) ? QStringLiteral("-") : q.value(5).toString())
                 .arg(q.value(6).toInt());
    return r;
}

int idExtrait(TestDatabase &db, const QString &donneur)
{
    return db.Scalar(QStringLiteral("SELECT MAX(EXTRAIT_ID) FROM EXTRAITS WHERE DONNEUR_ORDRE = ?"), {donneur})
        .toInt();
}

// The loaded year of a workstation, on its own connection.
void chargeAnnee(TGlobalVar &g, const QSqlDatabase &db)
{
    ChargeParametresGlobaux(g, db);
    g.AnneeScolaire = AnneeScolaireDesParametres(g);
    ChargeTarifsGlobaux(g, db);
    InstalleAnneeScolaire(g, ConstruitAnneeScolaire(g, ANNEE, db));
}

struct Poste
{
    explicit Poste(TestDatabase &db) { chargeAnnee(g, db.Db()); import.Ouvre(); }
    TGlobalVar g;
    TImportVirements import{g};
    ~Poste() { g.LibereCollections(); }
};

QStringList marques(const TImportVirements &i)
{
    QStringList r;
    for (const auto &rang : i.Rangs())
        r << QStringLiteral("%1 %2").arg(rang->Marque).arg(rang->NomEleve).trimmed();
    return r;
}

const QDate J(2025, 10, 3);

} // namespace

class TestImportVirements : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Step 2 must not depend on the workstation's locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void pupilFirstScheme()
    {
        Ecole e;
        // A line of the previous year, identical to one of the file.
        {
            TExtraits precedents(ANNEE - 1, e.db.Db());
            auto *l = new TExtrait;
            l->DONNEUR_ORDRE = QStringLiteral("Ancien");
            l->DATE_VIREMENT = QDate(2025, 6, 30);
            l->MONTANT = TMoney::FromCents(1000);
            l->COMMUNICATION = pupilFirst(1, 6, 24, 1);
            l->NUM_CPT_DONNEUR = QStringLiteral("BE1");
            precedents.AjouteExtrait(l);
            precedents.Save();
        }
        Poste p(e.db);
        p.import.ChargeMouvements(lecture({
            mvt(QStringLiteral("Dupont"), J, 4550, pupilFirst(1, 10, 25, 1)),
            mvt(QStringLiteral("Leroy"), J, 100, pupilFirst(3, 13, 25, 1)),
            mvt(QStringLiteral("Petit 2024"), J, 200, pupilFirst(4, 10, 24, 1)),
            mvt(QStringLiteral("Nobody"), J, 300, pupilFirst(99, 10, 25, 1)),
            mvt(QStringLiteral("Struck off"), J, 350, pupilFirst(2, 10, 25, 1)),
            mvt(QStringLiteral("Libre"), J, 400, QStringLiteral("garderie octobre")),
            // Bare digits, normalised before they are read.
            mvt(QStringLiteral("Petit"), J.addDays(1), 2500, pupilFirst(4, 1, 25, 2).remove(QLatin1Char('+')).remove(QLatin1Char('/'))),
            mvt(QStringLiteral("Zero month"), J, 500, pupilFirst(1, 0, 25, 1)),
            mvt(QStringLiteral("Other type"), J, 600, pupilFirst(5, 12, 25, 7)),
            mvt(QStringLiteral("Ancien"), QDate(2025, 6, 30), 1000, pupilFirst(1, 6, 24, 1), QStringLiteral("BE1")),
        }));
        QVERIFY(p.import.Etape2Possible());
        QCOMPARE(marques(p.import).last(), QStringLiteral("39 Extrait de l'année précédente"));
        int pas = 0;
        p.import.Etape2([&] { ++pas; });
        QCOMPARE(pas, 20);
        QVERIFY(!p.import.Etape2Possible());
        QCOMPARE(p.import.Status(), (QStringList{QStringLiteral("Le fichier compte 10 mouvements."), QString(),
                                                 QStringLiteral("3 mouvements ont été comptabilisés."),
                                                 QStringLiteral("6 mouvements sont inconnus."),
                                                 QStringLiteral("1 mouvements sont des régularisations.")}));
        QCOMPARE(marques(p.import),
                 (QStringList{"31 DUPONT Marie", "33", "33", "33", "33", "33", "31 PETIT Jules", "33", "31 BERNARD Chloé",
                              "39 Extrait de l'année précédente"}));
        const QString remarque = QStringLiteral("Votre virement du ");
        QCOMPARE(fraisEnBase(e.db),
                 (QStringList{
                     QStringLiteral("1|10|2|4550|%1%2|%3").arg(remarque, "03/10/2025").arg(idExtrait(e.db, "Dupont")),
                     QStringLiteral("4|1|1|2500|%1%2|%3").arg(remarque, "04/10/2025").arg(idExtrait(e.db, "Petit")),
                     QStringLiteral("5|12|0|600|%1%2|%3").arg(remarque, "03/10/2025").arg(idExtrait(e.db, "Other type"))}));
        // Nine new lines stored for the loaded year, the previous year's left alone.
        const QStringList extraits = extraitsEnBase(e.db);
        QCOMPARE(extraits.size(), 10);
        QCOMPARE(extraits.filter(QStringLiteral("|2025|-|0")).size(), 9);
        QVERIFY(extraits.contains(QStringLiteral("Petit|04/10/2025|2500|%1|2025|-|0").arg(pupilFirst(4, 1, 25, 2))));
        // The statement map is read again: the booked lines now give their pupils.
        QVERIFY(p.g.Eleves->ExtraitsPerimes);
        QCOMPARE(p.g.Eleves->TrouveEleveExtrait(idExtrait(e.db, "Dupont")), 1);
        QVERIFY(e.ui.Messages.isEmpty());
    }

    void typeFirstScheme_data()
    {
        QTest::addColumn<QString>("communication");
        QTest::addColumn<bool>("anneeForcee");
        QTest::addColumn<int>("famille"); // -1: not booked
        QTest::newRow("type 0") << typeFirst(0, 3, 25) << false << int(VERSEMENT_GENERAL);
        QTest::newRow("type 1") << typeFirst(1, 3, 25) << false << int(VERSEMENT_SERVICES);
        QTest::newRow("type 2") << typeFirst(2, 3, 25) << false << int(VERSEMENT_FRAIS);
        QTest::newRow("type 3") << typeFirst(3, 3, 25) << false << int(VERSEMENT_SERVICES);
        QTest::newRow("type 8") << typeFirst(8, 3, 25) << false << int(VERSEMENT_GENERAL);
        QTest::newRow("other year") << typeFirst(1, 3, 24) << false << -1;
        QTest::newRow("no year, forced to the current one") << typeFirst(3, 3, 0) << true << int(VERSEMENT_SERVICES);
        QTest::newRow("other year, forced to the current one") << typeFirst(1, 3, 19) << true << int(VERSEMENT_SERVICES);
        QTest::newRow("no year, not forced") << typeFirst(3, 3, 0) << false << -1;
        QTest::newRow("forced, but another year is loaded") << typeFirst(3, 3, 25) << true << -1;
        QTest::newRow("no pupil of the year") << typeFirst(1, 2, 25) << false << -1;
        QTest::newRow("pupil-first text") << pupilFirst(3, 10, 25, 1) << false << -1;
        QTest::newRow("framed letters") << "+++abc/defg/hijkl+++" << false << -1;
    }

    void typeFirstScheme()
    {
        QFETCH(QString, communication);
        QFETCH(bool, anneeForcee);
        QFETCH(int, famille);
        Ecole e;
        FixeParametre(e.db, 107, QStringLiteral("1"));
        FixeParametre(e.db, 114, anneeForcee ? QStringLiteral("1") : QString());
        // The current school year is the loaded one, except in the case that says otherwise.
        const bool autreAnnee = QTest::currentDataTag() == QLatin1String("forced, but another year is loaded");
        FixeParametre(e.db, 27, autreAnnee ? QStringLiteral("2026") : QStringLiteral("2025"));
        Poste p(e.db);
        QCOMPARE(p.import.AnneeCouranteForcee(), anneeForcee);
        p.import.ChargeMouvements(lecture({mvt(QStringLiteral("Leroy"), J, 7000, communication)}));
        p.import.Etape2();
        const bool comptabilise = famille >= 0;
        QCOMPARE(p.import.Status().mid(1),
                 (QStringList{QString(), QStringLiteral("%1 mouvements ont été comptabilisés.").arg(int(comptabilise)),
                              QStringLiteral("%1 mouvements sont inconnus.").arg(int(!comptabilise))}));
        const QStringList attendu =
            comptabilise ? QStringList{QStringLiteral("3|0|%1|7000|Votre virement du 03/10/2025|%2")
                                           .arg(famille)
                                           .arg(idExtrait(e.db, "Leroy"))}
                         : QStringList();
        QCOMPARE(fraisEnBase(e.db), attendu);
        QCOMPARE(extraitsEnBase(e.db).size(), 1);
    }

    // Re-importing a file books nothing twice, in either scheme: the pupil-first
    // run passes the assigned lines over, the type-first run counts them booked.
    void sameFileTwice_data()
    {
        QTest::addColumn<bool>("typeFirst");
        QTest::newRow("pupil first") << false;
        QTest::newRow("type first") << true;
    }

    void sameFileTwice()
    {
        QFETCH(bool, typeFirst);
        Ecole e;
        FixeParametre(e.db, 107, typeFirst ? QStringLiteral("1") : QString());
        const QString c = typeFirst ? ::typeFirst(1, 1, 25) : pupilFirst(1, 10, 25, 1);
        // Direct Net: 13 header lines, then date 2, account 5, payer 6, amount 11, communication 15.
        QByteArray contenu;
        for (int i = 0; i < 13; ++i)
            contenu += "Belfius;;\r\n";
        const QByteArray ligne = "x;03/10/2025;x;x;BE71;Dupont;x;x;x;x;45,50;x;x;x;" + c.toLatin1() + "\r\n";
        contenu += ligne + ligne + "x;04/10/2025;x;x;BE72;Martin;x;x;x;x;1.000,00;x;x;x;libre\r\n";
        const QString chemin = e.db.Dossier() + QStringLiteral("/releve.csv");
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenu);
        f.close();

        Poste p(e.db);
        p.import.Etape1(chemin);
        QCOMPARE(p.import.Status().first(), QStringLiteral("Le fichier compte 3 mouvements."));
        p.import.Etape2();
        // Two identical rows of one file are two payments.
        QCOMPARE(extraitsEnBase(e.db).size(), 3);
        QCOMPARE(fraisEnBase(e.db).size(), 2);
        QCOMPARE(p.import.Status().mid(1, 3),
                 (QStringList{QString(), QStringLiteral("2 mouvements ont été comptabilisés."),
                              QStringLiteral("1 mouvements sont inconnus.")}));

        for (int fois = 0; fois < 2; ++fois) {
            p.import.Etape1(chemin);
            QCOMPARE(marques(p.import), (QStringList{"31 DUPONT Marie", "31 DUPONT Marie", "33"}));
            p.import.Etape2();
            QCOMPARE(extraitsEnBase(e.db).size(), 3);
            QCOMPARE(fraisEnBase(e.db).size(), 2);
            QCOMPARE(p.import.Status().mid(2, 2),
                     typeFirst ? (QStringList{QStringLiteral("2 mouvements ont été comptabilisés."),
                                              QStringLiteral("1 mouvements sont inconnus.")})
                               : (QStringList{QStringLiteral("0 mouvements ont été comptabilisés."),
                                              QStringLiteral("1 mouvements sont inconnus.")}));
        }
        // The other workstation, starting afresh, finds the same.
        Poste autre(e.db);
        autre.import.Etape1(chemin);
        autre.import.Etape2();
        QCOMPARE(extraitsEnBase(e.db).size(), 3);
        QCOMPARE(fraisEnBase(e.db).size(), 2);
    }

    // Exports that overlap: each stored line matches one row only, so that two
    // real, identical payments of one day are both kept, and a third identical
    // one in the later export is new.
    void overlappingExports()
    {
        Ecole e;
        const TMouvement a = mvt(QStringLiteral("Dupont"), J, 4550, pupilFirst(1, 10, 25, 1));
        const TMouvement b = mvt(QStringLiteral("Leroy"), J, 1000, QStringLiteral("repas"));
        TMouvement bMaj = b;
        bMaj.Donneur = QStringLiteral("LEROY"); // the same payer as far as the test of identity goes
        const TMouvement c = mvt(QStringLiteral("Petit"), J.addDays(2), 2000, pupilFirst(4, 10, 25, 1));
        {
            Poste p(e.db);
            p.import.ChargeMouvements(lecture({a, b, b}));
            p.import.Etape2();
        }
        Poste p(e.db);
        p.import.ChargeMouvements(lecture({b, bMaj, a, bMaj, c}));
        int nouveaux = 0;
        for (const auto &r : p.import.Rangs())
            nouveaux += r->Nouveau ? 1 : 0;
        QCOMPARE(nouveaux, 2);
        p.import.Etape2();
        QCOMPARE(extraitsEnBase(e.db).filter(QStringLiteral("leroy|"), Qt::CaseInsensitive).size(), 3);
        QCOMPARE(extraitsEnBase(e.db).size(), 5);
        QCOMPARE(fraisEnBase(e.db).size(), 2);
        QCOMPARE(fraisEnBase(e.db).filter(QStringLiteral("1|10|2|4550|")).size(), 1);
    }

    // Two workstations read overlapping exports before either stores them:
    // the second one's step 2 stores only what the first did not, by the same
    // n-th to n-th rule as step 1, and books nothing the first one booked.
    void importedElsewhereMeanwhile()
    {
        Ecole e;
        const TMouvement a = mvt(QStringLiteral("Dupont"), J, 4550, pupilFirst(1, 10, 25, 1));
        const TMouvement b = mvt(QStringLiteral("Leroy"), J, 1000, QStringLiteral("repas"));
        Poste ici(e.db);
        ici.import.ChargeMouvements(lecture({a, b, b, b}));

        std::unique_ptr<TDataModule1> module = e.db.AutrePoste();
        TGlobalVar g2;
        chargeAnnee(g2, module->Database());
        {
            TImportVirements la(g2);
            la.Ouvre();
            la.ChargeMouvements(lecture({b, a, b}));
            la.Etape2();
        }
        QCOMPARE(extraitsEnBase(e.db).size(), 3);
        QCOMPARE(fraisEnBase(e.db).size(), 1);

        QCOMPARE(ici.import.EnregistreNouveauxExtraits(), 3);
        QCOMPARE(extraitsEnBase(e.db).size(), 4);
        QCOMPARE(extraitsEnBase(e.db).filter(QStringLiteral("Leroy|")).size(), 3);
        QCOMPARE(marques(ici.import), (QStringList{"-1 Enregistré par un autre poste", "-1 Enregistré par un autre poste",
                                                   "-1 Enregistré par un autre poste", "-1"}));
        QCOMPARE(ici.import.Status().last(),
                 QStringLiteral("3 mouvement(s) enregistré(s) entre-temps par un autre poste : ils y sont attribués, "
                                "pas ici."));
        // The rows left out are neither booked nor counted.
        const TComptesAttribution n = ici.import.AttribueParCommunication();
        QCOMPARE(n.Comptabilises + n.Inconnus + n.Regularisations, 1);
        QCOMPARE(fraisEnBase(e.db).size(), 1);
        g2.LibereCollections();
    }

    // The same while the other workstation is storing: it holds the lock, its
    // line not yet committed; step 2 waits for it, then sees its line.
    void importedElsewhereAtTheSameMoment()
    {
        Ecole e;
        const TMouvement b = mvt(QStringLiteral("Leroy"), J, 1000, QStringLiteral("repas"));
        Poste ici(e.db);
        ici.import.ChargeMouvements(lecture({b}));

        std::atomic<bool> pret{false};
        std::atomic<bool> ecrit{false};
        std::thread autre([&] {
            std::unique_ptr<TDataModule1> module = e.db.AutrePoste();
            QSqlDatabase db = module->Database();
            db.transaction();
            {
                QSqlQuery q(db);
                ecrit = q.exec(QStringLiteral("UPDATE VERROUS SET NOM = NOM WHERE NOM = 'EXTRAITS'"));
                q.prepare(QStringLiteral("INSERT INTO EXTRAITS (EXTRAIT_ID, DONNEUR_ORDRE, DATE_VIREMENT, MONTANT, "
                                         "COMMUNICATION, NUM_CPT_DONNEUR, ANNEE_SCOLAIRE) "
                                         "VALUES (900000, 'LEROY', ?, ?, 'REPAS', ?, ?)"));
                q.addBindValue(J);
                q.addBindValue(TMoney::FromCents(1000).ToSql());
                q.addBindValue(b.Compte);
                q.addBindValue(ANNEE);
                ecrit = ecrit && q.exec();
            }
            pret = true;
            QThread::msleep(1500);
            db.commit();
        });
        while (!pret)
            QThread::msleep(10);
        const int ailleurs = ici.import.EnregistreNouveauxExtraits();
        autre.join();
        QVERIFY(ecrit);
        QCOMPARE(ailleurs, 1);
        QCOMPARE(extraitsEnBase(e.db).size(), 1);
    }

    // Another workstation books the line by hand to another pupil between
    // step 1 and step 2: the import adds no second payment for it.
    void bookedElsewhereMeanwhile()
    {
        Ecole e;
        {
            TExtraits ex(ANNEE, e.db.Db());
            auto *l = new TExtrait;
            l->DONNEUR_ORDRE = QStringLiteral("Dupont");
            l->DATE_VIREMENT = J;
            l->MONTANT = TMoney::FromCents(4550);
            l->COMMUNICATION = pupilFirst(1, 10, 25, 1);
            l->NUM_CPT_DONNEUR = QStringLiteral("BE1");
            ex.AjouteExtrait(l);
            ex.Save();
        }
        const int id = idExtrait(e.db, QStringLiteral("Dupont"));
        Poste ici(e.db);
        ici.import.ChargeMouvements(lecture({mvt(QStringLiteral("Dupont"), J, 4550, pupilFirst(1, 10, 25, 1),
                                                 QStringLiteral("BE1"))}));
        QCOMPARE(marques(ici.import), QStringList{QStringLiteral("33")});

        std::unique_ptr<TDataModule1> module = e.db.AutrePoste();
        TGlobalVar g2;
        chargeAnnee(g2, module->Database());
        TImportVirements la(g2);
        la.Ouvre();
        TExtrait *ligne = g2.Extraits->TrouveExtrait(id);
        QVERIFY(ligne);
        QCOMPARE(la.CreePaiementEleve(3, 0, ligne, 0, QStringLiteral("à la main"), VERSEMENT_FRAIS), 3);
        // Asked again, on either workstation, for any pupil: nothing more.
        QCOMPARE(la.CreePaiementEleve(4, 0, ligne, 0, QStringLiteral("encore"), VERSEMENT_FRAIS), 3);

        ici.import.Etape2();
        QCOMPARE(fraisEnBase(e.db), QStringList{QStringLiteral("3|0|1|4550|à la main|%1").arg(id)});
        QCOMPARE(marques(ici.import), QStringList{QStringLiteral("31 LEROY Emma")});
        QCOMPARE(ici.import.Status().at(2), QStringLiteral("1 mouvements ont été comptabilisés."));
        // The statement line itself is unchanged and can still be changed by
        // the workstation that took the lock.
        ligne->FLG_IGNORE = true;
        g2.Extraits->AjouteExtrait(ligne);
        g2.Extraits->Save();
        QCOMPARE(e.db.Scalar(QStringLiteral("SELECT FLG_IGNORE FROM EXTRAITS WHERE EXTRAIT_ID = ?"), {id}).toInt(), 1);
        g2.LibereCollections();
    }

    // Hidden lines are left to the user by both runs.
    void hiddenLineSkipped_data()
    {
        QTest::addColumn<QString>("parametre107");
        QTest::newRow("pupil first") << QString();
        QTest::newRow("type first") << QStringLiteral("1");
    }

    void hiddenLineSkipped()
    {
        QFETCH(QString, parametre107);
        Ecole e;
        FixeParametre(e.db, 107, parametre107);
        const QString c = parametre107.isEmpty() ? pupilFirst(1, 10, 25, 1) : typeFirst(1, 1, 25);
        {
            TExtraits ex(ANNEE, e.db.Db());
            auto *l = new TExtrait;
            l->DONNEUR_ORDRE = QStringLiteral("Dupont");
            l->DATE_VIREMENT = J;
            l->MONTANT = TMoney::FromCents(4550);
            l->COMMUNICATION = c;
            l->NUM_CPT_DONNEUR = QStringLiteral("BE1");
            l->FLG_IGNORE = true;
            ex.AjouteExtrait(l);
            ex.Save();
        }
        Poste p(e.db);
        p.import.ChargeMouvements(lecture({mvt(QStringLiteral("Dupont"), J, 4550, c, QStringLiteral("BE1"))}));
        QCOMPARE(marques(p.import), QStringList{QStringLiteral("36")});
        p.import.Etape2();
        QCOMPARE(fraisEnBase(e.db), QStringList());
        QCOMPARE(marques(p.import), QStringList{QStringLiteral("36")});
        QCOMPARE(p.import.Status().mid(2, 2), (QStringList{QStringLiteral("0 mouvements ont été comptabilisés."),
                                                           QStringLiteral("0 mouvements sont inconnus.")}));
    }

    // The counter of EXTRAITS gives no key: the lines are not stored, never
    // booked (no payment line points to -1), counted unknown, and not stored
    // later by chance either.
    void statementCounterFails()
    {
        Ecole e;
        e.db.Exec(QStringLiteral("DELETE FROM COUNTERS WHERE TABLE_NAME = 'EXTRAITS'"));
        Poste p(e.db);
        p.import.ChargeMouvements(lecture({mvt(QStringLiteral("Dupont"), J, 4550, pupilFirst(1, 10, 25, 1)),
                                           mvt(QStringLiteral("Petit"), J, 100, pupilFirst(4, 10, 25, 1))}));
        p.import.Etape2();
        QVERIFY(!e.ui.Messages.isEmpty());
        QCOMPARE(extraitsEnBase(e.db), QStringList());
        QCOMPARE(fraisEnBase(e.db), QStringList());
        QCOMPARE(e.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM FRAIS_ELEVE WHERE EXTRAIT_ID < 0")).toInt(), 0);
        QCOMPARE(p.import.Status().mid(2, 2), (QStringList{QStringLiteral("0 mouvements ont été comptabilisés."),
                                                           QStringLiteral("2 mouvements sont inconnus.")}));
        QCOMPARE(p.g.Extraits->Count(), 0);
        // Once the counter is back, nothing of the failed list is stored by the next save.
        e.db.Exec(QStringLiteral("INSERT INTO COUNTERS (TABLE_NAME, VALEUR) VALUES ('EXTRAITS', 10)"));
        auto *l = new TExtrait;
        l->DONNEUR_ORDRE = QStringLiteral("Autre");
        l->DATE_VIREMENT = J;
        p.g.Extraits->AjouteExtrait(l);
        p.g.Extraits->Save();
        QCOMPARE(extraitsEnBase(e.db).size(), 1);
    }

    // The counter of FRAIS_ELEVE gives no key: the line is stored, not booked,
    // and the pupil's fee lines hold nothing waiting to be written.
    void feeCounterFails()
    {
        Ecole e;
        e.db.Exec(QStringLiteral("DELETE FROM COUNTERS WHERE TABLE_NAME = 'FRAIS_ELEVE'"));
        Poste p(e.db);
        p.import.ChargeMouvements(lecture({mvt(QStringLiteral("Dupont"), J, 4550, pupilFirst(1, 10, 25, 1))}));
        p.import.Etape2();
        QCOMPARE(extraitsEnBase(e.db).size(), 1);
        QCOMPARE(fraisEnBase(e.db), QStringList());
        QCOMPARE(p.import.Status().mid(2, 2), (QStringList{QStringLiteral("0 mouvements ont été comptabilisés."),
                                                           QStringLiteral("1 mouvements sont inconnus.")}));
        TAllFraisEleve *frais = p.g.Eleves->TrouveEleve(1)->DonneFrais();
        QCOMPARE(frais->Count(), 0);
        QVERIFY(frais->EnAttenteDEcriture().empty());
    }

    // A step 1 that stops leaves no list and no step 2; step 2 then stores nothing.
    void failedStep1StoresNothing()
    {
        Ecole e;
        Poste p(e.db);
        p.import.ChargeMouvements(lecture({mvt(QStringLiteral("Dupont"), J, 4550, QString())}));
        QVERIFY(p.import.Etape2Possible());
        const QString chemin = e.db.Dossier() + QStringLiteral("/mauvais.csv");
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray contenu;
        for (int i = 0; i < 13; ++i)
            contenu += "Belfius;;\r\n";
        f.write(contenu + "x;03/10/2025;x;x;BE71;Dupont;x;x;x;x;45,50;x;x;x;c\r\n"
                          "x;03/10/2025;x;x;BE71;Dupont;x;x;x;x;45.50;x;x;x;c\r\n");
        f.close();
        QVERIFY_THROWS_EXCEPTION(EImportVirements, p.import.Etape1(chemin));
        QVERIFY(p.import.Rangs().empty());
        QVERIFY(!p.import.Etape2Possible());
        p.import.Etape2();
        QCOMPARE(extraitsEnBase(e.db), QStringList());
        // A cancelled dialog: an empty list, and a step 2 that stores nothing.
        p.import.Etape1Annulee();
        QVERIFY(p.import.Etape2Possible());
        p.import.Etape2();
        QCOMPARE(extraitsEnBase(e.db), QStringList());
    }

    // A structured communication written with slashes is framed before it is
    // stored; one strewn with so many slashes that the frame would not fit the
    // column is stored as the bank wrote it, and step 2 goes on to the next line.
    void communicationTooLongOnceFramed()
    {
        Ecole e;
        Poste p(e.db);
        const QString base = Communication::ChiffresAvecCle(QStringLiteral("0000110251"));
        // Framed, the first fills the column exactly, the second is one character over.
        const QString juste = base.left(3) + QString(232, QLatin1Char('/')) + base.mid(3);
        const QString deTrop = juste + QLatin1Char('/');
        QCOMPARE(juste.size() + 6, LONGUEUR_COMMUNICATION);
        p.import.ChargeMouvements(lecture({mvt(QStringLiteral("Dupont"), J, 4550, deTrop),
                                           mvt(QStringLiteral("Dupont bis"), J, 1000, juste),
                                           mvt(QStringLiteral("Martin"), J, 200, pupilFirst(1, 10, 25, 1))}));
        p.import.Etape2();
        QCOMPARE(extraitsEnBase(e.db),
                 (QStringList{QStringLiteral("Dupont|03/10/2025|4550|%1|2025|-|0").arg(deTrop),
                              QStringLiteral("Dupont bis|03/10/2025|1000|+++%1+++|2025|-|0").arg(juste),
                              QStringLiteral("Martin|03/10/2025|200|%1|2025|-|0").arg(pupilFirst(1, 10, 25, 1))}));
        QCOMPARE(fraisEnBase(e.db).size(), 1);
        QVERIFY(e.ui.Messages.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestImportVirements)
#include "tst_ImportVirements.moc"
