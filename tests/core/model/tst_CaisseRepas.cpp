// The meal-account cash desk without its window: thirteen counts give the
// amount shown and the MONTANT stored; the texts of the desk under the C and
// Belgian French locales; what a count box holds; an amount the column cannot
// hold; today's cash payment among payments of other kinds; the lookups by
// pupil and by payment giving the first match in list order as the list grows
// and shrinks.
#include "TestDatabase.h"

#include "core/model/CaisseRepas.h"
#include "core/model/Classe_RepasPaiement.h"

#include <QLocale>
#include <QTest>
#include <clocale>
#include <memory>

using CaisseRepas::TNombres;
Q_DECLARE_METATYPE(TNombres)

namespace {

const QDate kJour(2024, 10, 7);

// The texts are made under this locale, then the default one comes back.
struct Locale
{
    explicit Locale(const QString &nom)
    {
        if (nom == QLatin1String("fr_BE")) {
            QLocale::setDefault(QLocale(QLocale::French, QLocale::Belgium));
            std::setlocale(LC_ALL, "fr_BE.UTF-8");
        } else {
            QLocale::setDefault(QLocale::c());
            std::setlocale(LC_ALL, "C");
        }
    }
    ~Locale()
    {
        QLocale::setDefault(avant);
        std::setlocale(LC_ALL, "C");
    }
    const QLocale avant;
};

TRepasPaiement *paiement(int eleve, double montant, const QDate &jour = kJour, quint8 type = DEPOT_LIQUIDE)
{
    auto *p = new TRepasPaiement;
    p->ELEVE_ID = eleve;
    p->MONTANT = montant;
    p->DATE_PAIEMENT = jour;
    p->TYPE_PAIEMENT = type;
    return p;
}

} // namespace

class TestCaisseRepas : public QObject
{
    Q_OBJECT
private slots:
    void montantDesCoupures_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<TNombres>("nombres"); // 100 euros first
        QTest::addColumn<QString>("affiche");
        QTest::addColumn<QString>("stocke");
        for (const char *locale : {"C", "fr_BE"}) {
            auto ligne = [&](const char *nom, TNombres n, const char *affiche, const char *stocke) {
                QTest::addRow("%s %s", locale, nom) << QString::fromLatin1(locale) << n << QString::fromUtf8(affiche)
                                                   << QString::fromLatin1(stocke);
            };
            ligne("tout vide", TNombres{}, "0 €", "0.0000");
            ligne("2 x 20 euros, 3 x 50 cents", TNombres{0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0}, "41,5 €", "41.5000");
            // 0.5 + 0.2 + 0.1 is 0.7999999999999999 in floating point.
            ligne("50 + 20 + 10 cents", TNombres{0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0}, "0,8 €", "0.8000");
            ligne("billets seuls", TNombres{3, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, "385 €", "385.0000");
            ligne("centimes seuls", TNombres{0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 3, 9, 11}, "1,14 €", "1.1400");
            ligne("une de chaque", TNombres{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, "188,88 €", "188.8800");
            ligne("mélange inexact", TNombres{0, 0, 0, 1, 0, 1, 1, 3, 3, 3, 1, 1, 1}, "15,48 €", "15.4800");
            ligne("le plus grand montant", TNombres{9999, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "999900 €",
                  "999900.0000");
        }
    }

    // The desk adds the notes and coins in floating point, in the panel's
    // order; what is stored is the amount they make, to the 1/10000.
    void montantDesCoupures()
    {
        QFETCH(QString, locale);
        QFETCH(TNombres, nombres);
        QFETCH(QString, affiche);
        QFETCH(QString, stocke);
        TestDatabase db;
        TestInteraction ui;
        auto *detail = new TDetailPaiementLiquide;
        CaisseRepas::FixeNombres(*detail, nombres);
        QCOMPARE(CaisseRepas::Nombres(*detail), nombres);
        const double montant = detail->CalculMontant();
        {
            const Locale l(locale);
            QCOMPARE(CaisseRepas::TexteMontant(montant), affiche);
        }
        auto paiements = TRepasPaiements::PourAnneeScolaire(2024);
        TRepasPaiement *p = paiement(7, montant);
        QVERIFY(paiements->EnregistrePaiementLiquide(p, detail));
        QCOMPARE(TMoney::FromSql(db.Scalar("SELECT MONTANT FROM REPAS_PAIEMENT WHERE REPAS_PAIEMENT_ID = ?", {p->ID}))
                     .ToPlainText(),
                 stocke);
        QCOMPARE(detail->Total().ToPlainText(), stocke);
        QVERIFY(ui.Messages.isEmpty());
    }

    void textes_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("total"); // 1/10000
        QTest::addColumn<qint64>("jour");
        QTest::addColumn<QString>("compte");
        QTest::addColumn<QString>("classe");
        for (const char *locale : {"C", "fr_BE"}) {
            auto ligne = [&](const char *nom, qint64 total, qint64 jour, const char *compte, const char *classe) {
                QTest::addRow("%s %s", locale, nom) << QString::fromLatin1(locale) << total << jour
                                                   << QString::fromUtf8(compte) << QString::fromUtf8(classe);
            };
            ligne("rien", 0, 0, "0 €", "Total reçu ce jour : 0 €");
            ligne("payé hier et ce jour", 125000, 25000, "12,5 €  (+2,5)", "Total reçu ce jour : 2,5 €");
            ligne("rien ce jour", 100000, 0, "10 €", "Total reçu ce jour : 0 €");
            ligne("centimes", 3, 1, "0,0003 €  (+0,0001)", "Total reçu ce jour : 0,0001 €");
            ligne("grand montant", 12345678900, 10000, "1234567,89 €  (+1)", "Total reçu ce jour : 1 €");
        }
    }

    // The account cell and the class's receipts, the same text on any locale.
    void textes()
    {
        QFETCH(QString, locale);
        QFETCH(qint64, total);
        QFETCH(qint64, jour);
        QFETCH(QString, compte);
        QFETCH(QString, classe);
        const Locale l(locale);
        QCOMPARE(CaisseRepas::TexteCompte(TMoney::FromUnits(total), TMoney::FromUnits(jour)), compte);
        QCOMPARE(CaisseRepas::TexteTotalClasse(TMoney::FromUnits(jour)), classe);
        QCOMPARE(CaisseRepas::TitreCompteClasse(QDate(2025, 10, 6)), QStringLiteral("Compte classe du 6 octobre 2025"));
    }

    void nombres_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("nombre");
        QTest::addColumn<bool>("accepte"); // by the box as it is typed
        QTest::newRow("vide") << "" << 0 << true;
        QTest::newRow("zéro") << "0" << 0 << true;
        QTest::newRow("trois") << "3" << 3 << true;
        QTest::newRow("zéros en tête") << "007" << 7 << true;
        QTest::newRow("quatre chiffres") << "9999" << 9999 << true;
        QTest::newRow("cinq chiffres") << "10000" << 0 << false;
        QTest::newRow("moins") << "-2" << 0 << false;
        QTest::newRow("plus") << "+2" << 0 << false;
        QTest::newRow("lettres") << "deux" << 0 << false;
        QTest::newRow("blanc") << " 2" << 0 << false;
        QTest::newRow("virgule") << "1,5" << 0 << false;
        QTest::newRow("chiffres arabes") << QString::fromUtf8("\u0663") << 0 << false;
    }

    // A count is a whole number of notes or coins; the box refuses anything else.
    void nombres()
    {
        QFETCH(QString, texte);
        QFETCH(int, nombre);
        QFETCH(bool, accepte);
        QCOMPARE(CaisseRepas::LitNombre(texte), nombre);
        const QRegularExpression motif(QStringLiteral("\\A(?:%1)\\z").arg(QLatin1String(CaisseRepas::kMotifNombre)));
        QCOMPARE(motif.match(texte).hasMatch(), accepte);
    }

    void montantTropGrand_data()
    {
        QTest::addColumn<double>("montant");
        QTest::addColumn<bool>("accepte");
        QTest::newRow("le plus grand") << 999999.9999 << true;
        QTest::newRow("arrondi au plus grand") << 999999.99994 << true;
        QTest::newRow("un dix-millième de trop") << 1000000.0 << false;
        QTest::newRow("9999 de chaque") << 9999 * 188.88 << false;
        QTest::newRow("infini") << qInf() << false;
    }

    // An amount that MONTANT (DECIMAL(10,4)) cannot hold is refused before
    // anything is stored, in French.
    void montantTropGrand()
    {
        QFETCH(double, montant);
        QFETCH(bool, accepte);
        TestDatabase db;
        TestInteraction ui;
        auto paiements = TRepasPaiements::PourAnneeScolaire(2024);
        std::unique_ptr<TRepasPaiement> p(paiement(7, montant));
        auto detail = std::make_unique<TDetailPaiementLiquide>();
        const bool enregistre = paiements->EnregistrePaiementLiquide(p.get(), detail.get());
        if (paiements->Contains(p.get())) {
            p.release();      // held by the collection now
            detail.release();
        }
        QCOMPARE(enregistre, accepte);
        if (accepte) {
            QVERIFY(ui.Messages.isEmpty());
            return;
        }
        QCOMPARE(ui.Messages.size(), 1);
        QVERIFY2(ui.Messages.first().contains(QStringLiteral("ne peut pas être enregistré")), qPrintable(ui.Messages.first()));
        QVERIFY(ui.Messages.first().contains(QStringLiteral("999999,9999 €")));
        QVERIFY(!paiements->Contains(p.get()));
        QCOMPARE(paiements->DetailsLiquides().Count(), 0);
        QCOMPARE(db.Scalar("SELECT COUNT(*) FROM REPAS_PAIEMENT").toInt(), 0);
        QCOMPARE(db.Scalar("SELECT COUNT(*) FROM DETAIL_PAIEMENT_LIQUIDE").toInt(), 0);
    }

    // The desk changes today's cash payment only; the lookups by pupil give
    // the first match in list order, also once the list has grown and shrunk.
    void paiementDuJourEtIndex()
    {
        TestDatabase db;
        TestInteraction ui;
        int id = 100;
        auto insere = [&](int eleve, const QDate &date, const char *montant, int type) {
            db.Exec("INSERT INTO REPAS_PAIEMENT (REPAS_PAIEMENT_ID, ELEVE_ID, MONTANT, TYPE_PAIEMENT, DATE_PAIEMENT, "
                    "REMARQUE, EXTRAIT_ID, PERSONNEL_ID) VALUES (?, ?, ?, ?, ?, '', 0, 0)",
                    {++id, eleve, TMoney::Parse(QLatin1String(montant))->ToSql(), type, date});
            return id;
        };
        const int virement = insere(1, kJour, "10", DEPOT_VIREMENT);
        const int liquide = insere(1, kJour, "2.50", DEPOT_LIQUIDE);
        insere(1, kJour, "1", DEPOT_LIQUIDE);
        insere(2, kJour, "4", DEPOT_BORNE);
        db.Exec("INSERT INTO DETAIL_PAIEMENT_LIQUIDE (DETAIL_PAIEMENT_LIQUIDE_ID, REPAS_PAIEMENT_ID, TOT_100_EUROS, "
                "TOT_50_EUR, TOT_20_EUR, TOT_10_EUR, TOT_5_EUR, TOT_2_EUR, TOT_1_EUR, TOT_50_CNT, TOT_20_CNT, "
                "TOT_10_CNT, TOT_5_CNT, TOT_2_CNT, TOT_1_CNT) VALUES (7, ?, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0)",
                {liquide});

        auto paiements = TRepasPaiements::PourAnneeScolaire(2024);
        QCOMPARE(paiements->TrouvePaiementRepasJour(1, kJour)->ID, virement);
        TRepasPaiement *p = paiements->TrouvePaiementLiquideJour(1, kJour);
        QVERIFY(p);
        QCOMPARE(p->ID, liquide);
        QVERIFY(p->DonneDetailLiquide());
        QCOMPARE(p->DonneDetailLiquide()->ID, 7);
        QVERIFY(!paiements->TrouvePaiementRepasJour(1, kJour)->DonneDetailLiquide());
        // Another kind only: nothing for the desk.
        QVERIFY(!paiements->TrouvePaiementLiquideJour(2, kJour));
        QVERIFY(paiements->TrouvePaiementRepasJour(2, kJour));
        QCOMPARE(paiements->CalculPaiementsRepasPeriode(1, kJour, kJour).ToPlainText(), QStringLiteral("13.5000"));

        // The day's cash payment changed: the account total follows, rounded as stored.
        QCOMPARE(paiements->CalculTotalPaiementsRepas(1, 2024).ToPlainText(), QStringLiteral("13.5000"));
        p->MONTANT = 0.1 + 0.2 + 3.2;
        QVERIFY(paiements->EnregistrePaiementLiquide(p, p->DonneDetailLiquide()));
        QCOMPARE(paiements->CalculTotalPaiementsRepas(1, 2024).ToPlainText(), QStringLiteral("14.5000"));
        p->MONTANT = 3.25;
        paiements->AjoutePaiement(p);
        QVERIFY(paiements->Save());
        QCOMPARE(paiements->CalculTotalPaiementsRepas(1, 2024).ToPlainText(), QStringLiteral("14.2500"));
        p->MONTANT = 2.5;
        paiements->AjoutePaiement(p);
        QVERIFY(paiements->Save());

        // A payment added for a pupil with none yet, and one more for pupil 1.
        QVERIFY(paiements->EnregistrePaiementLiquide(paiement(3, 0.1 + 0.2), new TDetailPaiementLiquide));
        QCOMPARE(paiements->CalculTotalPaiementsRepas(3, 2024).ToPlainText(), QStringLiteral("0.3000"));
        QVERIFY(paiements->TrouvePaiementLiquideJour(3, kJour));
        auto *detail = new TDetailPaiementLiquide;
        detail->TOT_5_EUR = 1;
        TRepasPaiement *cinq = paiement(1, 5);
        QVERIFY(paiements->EnregistrePaiementLiquide(cinq, detail));
        QCOMPARE(cinq->DonneDetailLiquide(), detail);
        QCOMPARE(paiements->CalculPaiementsRepasPeriode(1, kJour, kJour).ToPlainText(), QStringLiteral("18.5000"));
        QCOMPARE(paiements->TrouvePaiementLiquideJour(1, kJour), p);

        // The first cash payment leaves the list: the next one is found.
        paiements->Remove(p);
        QVERIFY(paiements->Save());
        TRepasPaiement *suivant = paiements->TrouvePaiementLiquideJour(1, kJour);
        QVERIFY(suivant && suivant != p);
        QCOMPARE(suivant->MONTANT, 1.0);
        QCOMPARE(paiements->CalculPaiementsRepasPeriode(1, kJour, kJour).ToPlainText(), QStringLiteral("16.0000"));
        QVERIFY(ui.Messages.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCaisseRepas)
#include "tst_CaisseRepas.moc"
