// The rules of the meal-order screens without any window or database: what a
// tick clears, the day step, the price by screen and level, the current
// screen's balance check and the pupil lines.
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/ReglesReservation.h"

#include <QTest>

using V = TVarianteReservation;
// Lets the enum travel as a column of the QTest data tables, through addColumn and QFETCH. It has
// to stay at global scope and ahead of the test class that uses it.
Q_DECLARE_METATYPE(TVarianteReservation)

namespace {

// An order's flags as letters, in column order: R Repas, D Dago, S Sandwich,
// J Jambon, F Fromage, X Jambon-fromage, B Beurre, M Mayonnaise.
const char kLettres[] = "RDSJFXBM";

// Sets one flag for each letter and clears none, so the result is exact only on a fresh TCommande.
// The order of the letters does not matter here.
void fixe(TCommande &c, const QString &lettres)
{
    for (QChar l : lettres) {
        // The position in kLettres plus one is the screen column: 'R' gives 0 + 1 = 1, 'M' gives 7
        // + 1 = 8. A letter that is not in the list gives -1 + 1 = 0, which the next check stops
        // before it can be used as a column.
        const int colonne = int(QByteArray(kLettres).indexOf(char(l.unicode()))) + 1;
        QVERIFY(colonne >= 1);
        // DrapeauColonne returns a pointer to a member of TCommande, so the same mapping serves
        // here for writing and in lettres() for reading.
        c.*Reservation::DrapeauColonne(colonne) = true;
    }
}

// The reverse of fixe(), except that the letters come out in column order whatever order they were
// set in. Expected strings in the tables must therefore follow RDSJFXBM: "SJB" can match, "BSJ"
// never can.
QString lettres(const TCommande &c)
{
    QString s;
    // Goes through all eight flags for both screens, so that a flag the current screen has no
    // column for still shows in the result.
    for (int colonne = 1; colonne <= 8; ++colonne)
        if (c.*Reservation::DrapeauColonne(colonne))
            s += QLatin1Char(kLettres[colonne - 1]);
    return s;
}

// Keeps the order of the vector, so comparing the text also checks the order in which the columns
// are returned. An empty vector gives an empty string, as the untick rows expect.
QString colonnes(const QVector<int> &c)
{
    QStringList l;
    for (int i : c)
        l << QString::number(i);
    return l.join(QLatin1Char(','));
}

} // namespace

// QTest runs each private slot as a test; a slot with the same name plus _data fills the table
// first, and the test then runs once per row. No state is kept between rows: each one builds what
// it needs from its own columns.
class TestReglesReservation : public QObject
{
    Q_OBJECT
private slots:
    void entetes()
    {
        const QStringList ancienne{"Nom de l'élève", "Repas", "Dago", "Sandwich", "Jambon", "Fromage", "Jamb/From",
                                   "Beurre", "Mayon."};
        const QStringList actuelle{"Nom de l'élève", "Repas", "Soupe", "Sandwich"};
        QStringList a, b;
        // Column 0 is the pupil's name and is not counted by NombreColonnesRepas, hence the <=.
        // The older screen gives nine headings and the current one four.
        for (int c = 0; c <= Reservation::NombreColonnesRepas(V::Ancienne); ++c)
            a << Reservation::EnteteColonne(V::Ancienne, c);
        for (int c = 0; c <= Reservation::NombreColonnesRepas(V::Actuelle); ++c)
            b << Reservation::EnteteColonne(V::Actuelle, c);
        QCOMPARE(a, ancienne);
        QCOMPARE(b, actuelle);
        // Column 4 is the first one past the current screen's last, and must give an empty heading
        // although the older screen has one there.
        QVERIFY(Reservation::EnteteColonne(V::Actuelle, 4).isEmpty());
        // The current screen's "Soupe" is the roll flag.
        QCOMPARE(Reservation::DrapeauColonne(2), &TCommande::FLG_DAGO);
    }

    // "avant" and "apres" are flag letters before and after the action, and "videes" is the list
    // of columns that Coche returns. Values must be streamed in the order the columns are
    // declared, with exactly their types.
    void cocheEtDecoche_data()
    {
        QTest::addColumn<TVarianteReservation>("variante");
        QTest::addColumn<QString>("avant");
        QTest::addColumn<int>("colonne");
        QTest::addColumn<bool>("cocher");
        QTest::addColumn<QString>("apres");
        QTest::addColumn<QString>("videes");

        // Older screen, a tick in each column over an order holding everything.
        QTest::newRow("ancien: repas efface tout") << V::Ancienne << "DSJFXBM" << 1 << true << "R" << "2,3,4,5,6,7,8";
        // Dago excludes the meal and the sandwich but leaves the fillings: from RSJBM, R and S go,
        // D is added and JBM stays, giving DJBM.
        QTest::newRow("ancien: dago") << V::Ancienne << "RSJBM" << 2 << true << "DJBM" << "1,3";
        QTest::newRow("ancien: sandwich") << V::Ancienne << "RDF" << 3 << true << "SF" << "1,2";
        // The three fillings J, F and X exclude one another, and each also clears the meal. Butter
        // is independent of them, so B survives here.
        QTest::newRow("ancien: jambon") << V::Ancienne << "RSFXB" << 4 << true << "SJB" << "1,5,6";
        QTest::newRow("ancien: fromage") << V::Ancienne << "RSJXM" << 5 << true << "SFM" << "1,4,6";
        // No S appears in the result: ticking a filling does not tick the sandwich, and D is left
        // alone.
        QTest::newRow("ancien: jambon-fromage") << V::Ancienne << "RDJF" << 6 << true << "DX" << "1,4,5";
        // Butter and mayonnaise replace each other, while the ham already chosen stays.
        QTest::newRow("ancien: beurre") << V::Ancienne << "RSJM" << 7 << true << "SJB" << "1,8";
        QTest::newRow("ancien: mayonnaise") << V::Ancienne << "RSJB" << 8 << true << "SJM" << "1,7";
        // The cells emptied are those of the screen, whatever was set.
        QTest::newRow("ancien: repas sur commande vide") << V::Ancienne << "" << 1 << true << "R" << "2,3,4,5,6,7,8";
        QTest::newRow("ancien: sandwich jambon puis repas") << V::Ancienne << "SJ" << 1 << true << "R"
                                                            << "2,3,4,5,6,7,8";
        // Current screen: three columns only; the hidden flags are cleared all the same.
        QTest::newRow("actuel: repas") << V::Actuelle << "DSJB" << 1 << true << "R" << "2,3";
        QTest::newRow("actuel: soupe") << V::Actuelle << "RS" << 2 << true << "D" << "1,3";
        // J has no column on this screen, yet it must survive a tick of the sandwich. Only R and D
        // are cleared, so RDJ becomes SJ.
        QTest::newRow("actuel: sandwich garde la garniture") << V::Actuelle << "RDJ" << 3 << true << "SJ" << "1,2";
        // An untick clears its own flag only.
        QTest::newRow("décoche repas") << V::Ancienne << "R" << 1 << false << "" << "";
        QTest::newRow("décoche jambon garde le sandwich") << V::Ancienne << "SJ" << 4 << false << "S" << "";
        // Unticking the sandwich does not cascade to its filling: J stays set on its own.
        QTest::newRow("décoche sandwich garde le jambon") << V::Ancienne << "SJ" << 3 << false << "J" << "";
        QTest::newRow("actuel: décoche soupe") << V::Actuelle << "DF" << 2 << false << "F" << "";
    }

    void cocheEtDecoche()
    {
        QFETCH(TVarianteReservation, variante);
        QFETCH(QString, avant);
        QFETCH(int, colonne);
        QFETCH(bool, cocher);
        QFETCH(QString, apres);
        QFETCH(QString, videes);
        TCommande c;
        fixe(c, avant);
        // Stays empty on the untick path, since Decoche reports no columns; this is why "videes"
        // is empty in those rows.
        QVector<int> vides;
        if (cocher)
            vides = Reservation::Coche(c, colonne, variante);
        else
            Reservation::Decoche(c, colonne);
        QCOMPARE(lettres(c), apres);
        QCOMPARE(colonnes(vides), videes);
        // After the action the column must read back as what was asked for, ticked or unticked.
        QVERIFY(Reservation::EstCochee(&c, colonne) == cocher);
    }

    // Each weekday gets two rows, "<" for the step back and ">" for the step forward. The three
    // arrays share one index, with 0 for Monday, so their entries must stay aligned.
    void jourAffiche_data()
    {
        QTest::addColumn<QDate>("jour");
        QTest::addColumn<bool>("avance");
        QTest::addColumn<QDate>("attendu");
        // 3 to 9 March 2025: Monday to Sunday.
        const char *noms[] = {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"};
        // Only Monday jumps the weekend, from 3 March back to Friday 28 February. Sunday goes back
        // to Saturday and Saturday to Friday, one day each.
        const QDate precedents[] = {QDate(2025, 2, 28), QDate(2025, 3, 3), QDate(2025, 3, 4), QDate(2025, 3, 5),
                                    QDate(2025, 3, 6), QDate(2025, 3, 7), QDate(2025, 3, 8)};
        // Only Friday jumps forward, from the 7th to Monday the 10th. From Saturday the next day
        // is Sunday the 9th, not Monday.
        const QDate suivants[] = {QDate(2025, 3, 4), QDate(2025, 3, 5), QDate(2025, 3, 6), QDate(2025, 3, 7),
                                  QDate(2025, 3, 10), QDate(2025, 3, 9), QDate(2025, 3, 10)};
        for (int i = 0; i < 7; ++i) {
            const QDate jour(2025, 3, 3 + i);
            QTest::addRow("%s <", noms[i]) << jour << false << precedents[i];
            QTest::addRow("%s >", noms[i]) << jour << true << suivants[i];
        }
        // Across a month and a year; holidays are not skipped.
        QTest::newRow("lundi 2 janvier <") << QDate(2023, 1, 2) << false << QDate(2022, 12, 30);
        // A leap day that falls on a Friday: three days later is Monday 3 March.
        QTest::newRow("vendredi 29 février >") << QDate(2008, 2, 29) << true << QDate(2008, 3, 3);
        QTest::newRow("vendredi 24 décembre >") << QDate(2021, 12, 24) << true << QDate(2021, 12, 27);
    }

    void jourAffiche()
    {
        QFETCH(QDate, jour);
        QFETCH(bool, avance);
        QFETCH(QDate, attendu);
        QCOMPARE(avance ? Reservation::JourSuivant(jour) : Reservation::JourPrecedent(jour), attendu);
    }

    // p101 and p102 are the raw texts of the two settings. "prix" is the amount as plain text with
    // four decimals, so "0.0000" is an accepted price of zero, whereas an empty string means no
    // amount at all.
    void prix_data()
    {
        QTest::addColumn<TVarianteReservation>("variante");
        QTest::addColumn<int>("niveau");
        QTest::addColumn<QString>("p101");
        QTest::addColumn<QString>("p102");
        QTest::addColumn<QString>("prix"); // empty: refused
        QTest::addColumn<QString>("message");

        QTest::newRow("ancien maternelle") << V::Ancienne << int(NIVEAU_MATERNEL) << "2,80" << "3,10" << "2.8000" << "";
        QTest::newRow("ancien primaire") << V::Ancienne << int(NIVEAU_PRIMAIRE) << "2,80" << "3,10" << "3.1000" << "";
        QTest::newRow("ancien professeur") << V::Ancienne << int(NIVEAU_PROFESSEUR) << "2,80" << "3,10" << "0.0000" << "";
        // Both settings are empty and the order is still accepted at zero, so this level must not
        // depend on either of them.
        QTest::newRow("ancien sans niveau") << V::Ancienne << int(NIVEAU_AUCUN) << "" << "" << "0.0000" << "";
        // The current screen takes setting 102 whatever the level: a nursery pupil pays 3,10 here,
        // against 2,80 on the older screen.
        QTest::newRow("actuel maternelle") << V::Actuelle << int(NIVEAU_MATERNEL) << "2,80" << "3,10" << "3.1000" << "";
        QTest::newRow("actuel professeur") << V::Actuelle << int(NIVEAU_PROFESSEUR) << "2,80" << "3,10" << "3.1000"
                                           << "";
        QTest::newRow("point décimal") << V::Actuelle << int(NIVEAU_PRIMAIRE) << "" << "3.25" << "3.2500" << "";
        QTest::newRow("avec euro") << V::Actuelle << int(NIVEAU_PRIMAIRE) << "" << " 3,25 € " << "3.2500" << "";
        // Only the setting the click reads matters.
        QTest::newRow("maternelle, 102 vide") << V::Ancienne << int(NIVEAU_MATERNEL) << "2,80" << "" << "2.8000" << "";
        QTest::newRow("maternelle, 101 vide")
            << V::Ancienne << int(NIVEAU_MATERNEL) << "" << "3,10" << ""
            << "Le paramètre 101 (prix du repas en maternelle) est vide : la commande n'est pas enregistrée.\n"
               "Complétez-le dans les paramètres.";
        // A setting made only of spaces counts as empty and gets the "vide" message, not the one
        // for an invalid amount.
        QTest::newRow("primaire, 102 blanc")
            << V::Ancienne << int(NIVEAU_PRIMAIRE) << "2,80" << "   " << ""
            << "Le paramètre 102 (prix du repas en primaire) est vide : la commande n'est pas enregistrée.\n"
               "Complétez-le dans les paramètres.";
        // The message has three parts: the setting concerned, the amount parser's own explanation
        // quoting the text typed, then what to do. A change to the parser's wording breaks this
        // row too.
        QTest::newRow("actuel, 102 pas un montant")
            << V::Actuelle << int(NIVEAU_MATERNEL) << "2,80" << "trois" << ""
            << "Le paramètre 102 (prix du repas en primaire) n'est pas un montant accepté : la commande n'est pas "
               "enregistrée.\n« trois » n'est pas un montant : tapez par exemple 1234,56 ou 1 234,56.\n"
               "Corrigez-le dans les paramètres.";
        // Read by the amount parser, whatever the workstation's locale: "3.100" may be 3,10 or 3100.
        QTest::newRow("actuel, 102 ambigu")
            << V::Actuelle << int(NIVEAU_PRIMAIRE) << "" << "3.100" << ""
            << "Le paramètre 102 (prix du repas en primaire) n'est pas un montant accepté : la commande n'est pas "
               "enregistrée.\n« 3.100 » peut se lire 3,1 € ou 3100 € : tapez 3,1 (virgule pour les décimales) "
               "ou 3100 (sans point pour les milliers).\nCorrigez-le dans les paramètres.";
        QTest::newRow("actuel, 102 vide") << V::Actuelle << int(NIVEAU_PRIMAIRE) << "2,80" << "" << ""
                                          << "Le paramètre 102 (prix du repas en primaire) est vide : la commande "
                                             "n'est pas enregistrée.\nComplétez-le dans les paramètres.";
    }

    void prix()
    {
        QFETCH(TVarianteReservation, variante);
        QFETCH(int, niveau);
        QFETCH(QString, p101);
        QFETCH(QString, p102);
        QFETCH(QString, prix);
        QFETCH(QString, message);
        QList<int> lus;
        // Stands in for the settings store and notes each number asked for. It captures by
        // reference, so the reads made inside PrixRepas can be counted afterwards.
        const auto lecteur = [&](int numero) {
            lus << numero;
            return numero == PARAM_PRIX_REPAS_MATERNEL ? p101 : numero == PARAM_PRIX_REPAS_PRIMAIRE ? p102 : QString();
        };
        const Reservation::TPrix p = Reservation::PrixRepas(variante, niveau, lecteur);
        QCOMPARE(p.Montant ? p.Montant->ToPlainText() : QString(), prix);
        QCOMPARE(p.Erreur, message);
        // At most one setting may be read per price. Zero is allowed too, for the levels that cost
        // nothing.
        QVERIFY(lus.size() <= 1);
    }

    // Totals are in ten-thousandths, so 31000 is 3,10. A balance equal to the price passes, and
    // one unit less, 30999, is refused.
    void soldeSuffisant_data()
    {
        QTest::addColumn<TVarianteReservation>("variante");
        QTest::addColumn<int>("colonne");
        QTest::addColumn<qint64>("total"); // 1/10000
        QTest::addColumn<bool>("passe");
        const qint64 prix = 31000; // 3,10
        for (int colonne : {1, 2}) {
            QTest::addRow("col %d juste en dessous", colonne) << V::Actuelle << colonne << prix - 1 << false;
            // The cast is needed because the column is declared as qint64 and QTest does not
            // convert a plain int.
            QTest::addRow("col %d à 3,00", colonne) << V::Actuelle << colonne << qint64(30000) << false;
            QTest::addRow("col %d égal", colonne) << V::Actuelle << colonne << prix << true;
            QTest::addRow("col %d au-dessus", colonne) << V::Actuelle << colonne << prix + 1 << true;
            QTest::addRow("col %d compte vide", colonne) << V::Actuelle << colonne << qint64(0) << false;
            QTest::addRow("col %d compte négatif", colonne) << V::Actuelle << colonne << qint64(-10000) << false;
        }
        // A balance of -1,00 still passes: column 3 is not subject to the check, unlike columns 1
        // and 2.
        QTest::newRow("sandwich jamais vérifié") << V::Actuelle << 3 << qint64(-10000) << true;
        QTest::newRow("sandwich compte vide") << V::Actuelle << 3 << qint64(0) << true;
        QTest::newRow("ancien écran jamais vérifié") << V::Ancienne << 1 << qint64(0) << true;
    }

    void soldeSuffisant()
    {
        QFETCH(TVarianteReservation, variante);
        QFETCH(int, colonne);
        QFETCH(qint64, total);
        QFETCH(bool, passe);
        // The price is fixed at 31000 units and must stay equal to "prix" in the data slot, or the
        // boundary rows lose their meaning.
        QCOMPARE(Reservation::SoldeSuffisant(variante, colonne, TMoney::FromUnits(total), TMoney::FromUnits(31000)),
                 passe);
    }

    // The sign is carried by the wording, so -12 shows as 12 missing tickets. The singular applies
    // at 1 and -1, and zero has its own text but shares the red of the negative balances.
    void ligneTickets_data()
    {
        QTest::addColumn<int>("solde");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("rouge");
        QTest::newRow("-12") << -12 << "12 tickets manquants" << true;
        QTest::newRow("-2") << -2 << "2 tickets manquants" << true;
        QTest::newRow("-1") << -1 << "1 ticket manquant" << true;
        QTest::newRow("0") << 0 << "Aucun ticket disponible" << true;
        QTest::newRow("1") << 1 << "1 ticket disponible" << false;
        QTest::newRow("2") << 2 << "2 tickets disponibles" << false;
        QTest::newRow("20") << 20 << "20 tickets disponibles" << false;
    }

    void ligneTickets()
    {
        QFETCH(int, solde);
        QFETCH(QString, texte);
        QFETCH(bool, rouge);
        const Reservation::TLigneTickets l = Reservation::LigneTickets(solde);
        QCOMPARE(l.Texte, texte);
        QCOMPARE(l.Couleur, rouge ? quint32(0xC10000) : quint32(0x5454AB));
    }

    // Trailing zeros are dropped, so 1250 cents gives "12,5" and zero gives "0". A negative
    // balance keeps its minus sign, unlike the ticket line.
    void ligneSoldeCompte()
    {
        QCOMPARE(Reservation::LigneSoldeCompte(TMoney::FromCents(1250)), QStringLiteral("Solde disponible : 12,5 €"));
        QCOMPARE(Reservation::LigneSoldeCompte(TMoney()), QStringLiteral("Solde disponible : 0 €"));
        QCOMPARE(Reservation::LigneSoldeCompte(TMoney::FromCents(-310)), QStringLiteral("Solde disponible : -3,1 €"));
    }
};

// Generates a main() without a GUI application, so the tests run with no display. The .moc include
// after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestReglesReservation)
#include "tst_ReglesReservation.moc"
