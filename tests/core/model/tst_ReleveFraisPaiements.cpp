// The statement of a pupil's fees and payments without a window: which lines
// it holds, in which order, with which amounts and paid marks, Total and
// Balance against the pupil's balances; what each paid toggle, deletion,
// addition and change stores (read back from the database), and that a save
// that fails leaves memory as it was.
#include "EchecsEcriture.h"
#include "ReleveFixture.h"
#include "TestDatabase.h"

#include "core/model/CalculSolde.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_FraisEleve.h"
#include "core/model/Classe_Paiement.h"
#include "core/model/Classe_Presence.h"
#include "core/model/Kalistra_Global.h"
#include "core/model/ReleveFraisPaiements.h"

#include <QSqlError>
#include <QScopeGuard>
#include <QTest>
#include <memory>

using namespace ReleveFixture;

namespace {
TMoney eur(const char *texte) { return *TMoney::Parse(QString::fromUtf8(texte)); }

QString genre(TGenreLigneReleveFrais g)
{
    switch (g) {
    case TGenreLigneReleveFrais::Vide: return QStringLiteral("vide");
    case TGenreLigneReleveFrais::Frais: return QStringLiteral("frais");
    case TGenreLigneReleveFrais::Services: return QStringLiteral("services");
    case TGenreLigneReleveFrais::Libre: return QStringLiteral("libre");
    case TGenreLigneReleveFrais::Total: return QStringLiteral("total");
    case TGenreLigneReleveFrais::Balance: return QStringLiteral("balance");
    }
    return {};
}

QString marque(TMarquePaye m)
{
    return m == TMarquePaye::Paye ? QStringLiteral("payé") : m == TMarquePaye::NonPaye ? QStringLiteral("non payé")
                                                                                         : QString();
}

// "" for no amount, else the exact amount in four decimals.
QString montant(const std::optional<TMoney> &m) { return m ? m->ToText(4) : QString(); }

// The key of the fee line or of the payment the line holds; 0 for none, -1
// for an unsaved payment.
int objet(const TLigneReleveFrais &l)
{
    if (l.Ligne)
        return l.Ligne->ID;
    if (l.Paiement)
        return l.Paiement->ID;
    return 0;
}

struct Ecole
{
    Ecole()
    {
        Ecrit(db);
        Charge(g, db);
    }
    TestDatabase db;
    TestInteraction ui;
    TGlobalVar g;

    TEleve *eleve(int id) const { return g.Eleves->TrouveEleve(id); }
    QVariant frais(const char *colonne, int ligne)
    {
        return db.Scalar(QStringLiteral("SELECT %1 FROM FRAIS_ELEVE WHERE FRAIS_ELEVE_ID = ?").arg(QLatin1String(colonne)),
                         {ligne});
    }
    // The stored services payments of a pupil's month, "amount" each.
    QStringList paiements(int eleveId, int mois)
    {
        QSqlQuery q(db.Db());
        q.prepare(QStringLiteral("SELECT MONTANT, TYPE_PAIEMENT, ANNEE, ANNEE_SCOLAIRE FROM PAIEMENTS "
                                 "WHERE ELEVE_ID = ? AND MOIS = ? ORDER BY PAIEMENT_ID"));
        q.addBindValue(eleveId);
        q.addBindValue(mois);
        if (!q.exec())
            qFatal("%s", qPrintable(q.lastError().text()));
        QStringList l;
        while (q.next())
            l << QStringLiteral("%1 type %2 %3/%4")
                     .arg(TMoney::FromSql(q.value(0)).ToText(4))
                     .arg(q.value(1).toInt())
                     .arg(q.value(2).toInt())
                     .arg(q.value(3).toInt());
        return l;
    }
};

int indexDe(const TReleveFraisPaiements &r, const QString &libelle)
{
    for (int i = 0; i < r.NbLignes(); ++i)
        if (r.Lignes().at(std::size_t(i)).Libelle == libelle)
            return i;
    return -1;
}

// Every line as "kind|label|month|cost|received|mark", for order checks.
QStringList resume(const TReleveFraisPaiements &r)
{
    QStringList l;
    for (const TLigneReleveFrais &x : r.Lignes())
        l << QStringList{genre(x.Genre), x.Libelle, x.Mois, montant(x.Cout), montant(x.Recu), marque(x.Marque)}.join('|');
    return l;
}
} // namespace

class TestReleveFraisPaiements : public QObject
{
    Q_OBJECT
    // The school the tests that only read share; the others make their own.
    std::unique_ptr<Ecole> m_lecture;

private slots:
    void initTestCase() { m_lecture = std::make_unique<Ecole>(); }
    void cleanupTestCase() { m_lecture.reset(); }

    // Every line of the three pupils in order: catalogue fees sorted on their
    // label whatever its case, the months that cost something (a paid month
    // at its stored amount, a payment of a month without meals shown
    // nowhere), free lines in their order with the line of a fee missing from
    // the year's catalogue among them, Total and Balance.
    void lignes_data()
    {
        QTest::addColumn<int>("eleve");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("genre");
        QTest::addColumn<int>("objet");
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QString>("mois");
        QTest::addColumn<QString>("cout");
        QTest::addColumn<QString>("recu");
        QTest::addColumn<QString>("marque");
        QTest::addColumn<bool>("previsionnel");
        QTest::addColumn<int>("famille");
        auto ligne = [](const char *nom, int eleve, int index, const char *g, int o, const char *libelle,
                        const char *mois, const char *cout, const char *recu, const char *m, bool prev, int fam) {
            QTest::newRow(nom) << eleve << index << QString::fromUtf8(g) << o << QString::fromUtf8(libelle)
                               << QString::fromUtf8(mois) << QString::fromUtf8(cout) << QString::fromUtf8(recu)
                               << QString::fromUtf8(m) << prev << fam;
        };
        ligne("Marie abonnement", 1, 0, "frais", L_ABONNEMENT, "abonnement revue", "Janvier", "7,1234", "7,1234", "payé", false, 1);
        ligne("Marie classe verte", 1, 1, "frais", L_CLASSE_VERTE, "Classe verte", "Mars", "80,0000", "", "non payé", true, 0);
        ligne("Marie excursion", 1, 2, "frais", L_EXCURSION, "Excursion", "", "12,5000", "", "non payé", false, 0);
        ligne("Marie photo", 1, 3, "frais", L_PHOTO, "Photo", "Octobre", "25,0000", "25,0000", "payé", false, 0);
        ligne("Marie piscine", 1, 4, "frais", L_PISCINE, "Piscine", "Novembre", "6,0000", "", "non payé", false, 0);
        ligne("Marie octobre", 1, 5, "services", -1, "Services du mois d'octobre", "Octobre", "13,0000", "", "non payé", false, -1);
        ligne("Marie novembre", 1, 6, "services", -1, "Services du mois de novembre", "Novembre", "6,5000", "", "non payé", false, -1);
        ligne("Marie janvier", 1, 7, "services", 201, "Services du mois de janvier", "Janvier", "3,2500", "3,2500", "payé", false, -1);
        ligne("Marie virement", 1, 8, "libre", L_VIREMENT, "Virement octobre", "Octobre", "", "40,0000", "", false, 0);
        ligne("Marie provision", 1, 9, "libre", L_PROVISION, "Provision frais", "Septembre", "", "0,0000", "", false, 1);
        ligne("Marie acompte", 1, 10, "libre", L_ACOMPTE, "Acompte services", "Novembre", "", "10,0050", "", false, 2);
        ligne("Marie ancien", 1, 11, "libre", L_ANCIEN, "Ancien frais", "", "", "5,0000", "", false, 0);
        ligne("Marie total", 1, 12, "total", 0, "", "Total", "73,3734", "95,3784", "", false, -1);
        ligne("Marie balance", 1, 13, "balance", 0, "", "Balance", "22,0050", "", "", false, -1);
        ligne("Emma vide", 3, 0, "vide", 0, "", "", "", "", "", false, -1);
        ligne("Emma octobre", 3, 1, "services", -1, "Services du mois d'octobre", "Octobre", "6,5000", "", "non payé", false, -1);
        ligne("Emma total", 3, 2, "total", 0, "", "Total", "6,5000", "0,0000", "", false, -1);
        ligne("Emma balance", 3, 3, "balance", 0, "", "Balance", "", "-6,5000", "", false, -1);
        ligne("Jules photo", 4, 0, "frais", 120, "Photo", "Octobre", "25,0000", "25,0000", "payé", false, 0);
        ligne("Jules total", 4, 1, "total", 0, "", "Total", "25,0000", "25,0000", "", false, -1);
        ligne("Jules balance", 4, 2, "balance", 0, "", "Balance", "", "0,0000", "", false, -1);
    }
    void lignes()
    {
        QFETCH(int, eleve);
        QFETCH(int, index);
        Ecole &e = *m_lecture;
        TReleveFraisPaiements r;
        r.Construit(e.eleve(eleve));
        QCOMPARE(r.NbLignes(), eleve == 1 ? 14 : eleve == 3 ? 4 : 3);
        const TLigneReleveFrais &l = r.Lignes().at(std::size_t(index));
        QTEST(genre(l.Genre), "genre");
        QTEST(objet(l), "objet");
        QTEST(l.Libelle, "libelle");
        QTEST(l.Mois, "mois");
        QTEST(montant(l.Cout), "cout");
        QTEST(montant(l.Recu), "recu");
        QTEST(marque(l.Marque), "marque");
        QTEST(l.Previsionnel, "previsionnel");
        QTEST(l.Famille, "famille");
        if (l.Genre == TGenreLigneReleveFrais::Services)
            QCOMPARE(l.Paiement->TYPE_PAIEMENT, l.Marque == TMarquePaye::Paye ? 7 : 0);
    }

    // Total and Balance are the pupil's balances to the cent, in normal and
    // in provision mode (the grid shows the provision balance then).
    void totauxSelonLesSoldes_data()
    {
        QTest::addColumn<int>("eleve");
        QTest::addColumn<bool>("provision");
        QTest::addColumn<QString>("solde");
        QTest::newRow("Marie") << 1 << false << "22,0050";
        QTest::newRow("Emma") << 3 << false << "-6,5000";
        QTest::newRow("Jules") << 4 << false << "0,0000";
        // Deposits 0 + 10,005 against fees 44,6234 and services 28,75.
        QTest::newRow("Marie, provisions") << 1 << true << "-63,3684";
    }
    void totauxSelonLesSoldes()
    {
        QFETCH(int, eleve);
        QFETCH(bool, provision);
        Ecole &e = *m_lecture;
        e.g.Eleves->ModeProvision = provision;
        auto retour = qScopeGuard([&e] { e.g.Eleves->ModeProvision = false; });
        TEleve *el = e.eleve(eleve);
        TReleveFraisPaiements r;
        r.Construit(el);
        const TSoldeEleve s = SoldeEleve(*el);
        const TLigneReleveFrais &total = r.Lignes().at(r.Lignes().size() - 2);
        const TLigneReleveFrais &balance = r.Lignes().back();
        QCOMPARE(total.Cout, std::optional<TMoney>(s.CalculTotalDu()));
        QCOMPARE(total.Recu, std::optional<TMoney>(s.CalculTotalVerse()));
        QTEST(r.Solde().ToText(4), "solde");
        QCOMPARE(r.Solde(), s.CalculSolde(true, true));
        // Above 0 under "Coût", 0 or below under "Reçu".
        QCOMPARE(balance.Cout.has_value(), r.Solde() > TMoney());
        QCOMPARE(balance.Recu.has_value(), r.Solde() <= TMoney());
        QCOMPARE(balance.Cout.value_or(balance.Recu.value_or(TMoney())), r.Solde());
    }

    void moisEtPhrases_data()
    {
        QTest::addColumn<int>("mois");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("phrase");
        const char *noms[] = {"", "Janvier", "Février", "Mars", "Avril", "Mai", "Juin", "", "",
                              "Septembre", "Octobre", "Novembre", "Décembre", ""};
        const char *phrases[] = {"", "du mois de janvier", "du mois février", "du mois de mars", "du mois d'avril",
                                 "du mois de mai", "du mois de juin", "", "", "du mois de septembre",
                                 "du mois d'octobre", "du mois de novembre", "du mois de décembre", ""};
        for (int m = 0; m <= 13; ++m)
            QTest::addRow("%d", m) << m << QString::fromUtf8(noms[m]) << QString::fromUtf8(phrases[m]);
        QTest::newRow("-1") << -1 << QString() << QString();
    }
    void moisEtPhrases()
    {
        QFETCH(int, mois);
        QTEST(NomMoisReleve(mois), "nom");
        QTEST(PhraseMoisReleve(mois), "phrase");
    }

    // The month box of the payment dialog: an empty item, then September to June.
    void choixDuMois_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("mois");
        const int mois[] = {0, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6};
        for (int i = 0; i <= 10; ++i)
            QTest::addRow("item %d", i) << i << mois[i];
    }
    void choixDuMois()
    {
        QFETCH(int, index);
        QFETCH(int, mois);
        QCOMPARE(MoisDuChoix(index), mois);
        QCOMPARE(ChoixDuMois(mois), index);
    }
    void choixHorsDuMois()
    {
        for (int index : {-1, 11, 12})
            QCOMPARE(MoisDuChoix(index), 0);
        for (int mois : {7, 8, 13, -1})
            QCOMPARE(ChoixDuMois(mois), 0);
    }

    // A catalogue fee paid and unpaid: the line, Total and Balance follow in
    // place, the other lines keep their places, the row is stored each time.
    void basculeFrais()
    {
        Ecole e;
        TReleveFraisPaiements r;
        r.Construit(e.eleve(1));
        const int i = indexDe(r, QStringLiteral("Excursion"));
        const QStringList avant = resume(r);
        QCOMPARE(avant.size(), 14);
        QVERIFY(r.BasculePaye(i));
        QCOMPARE(TMoney::FromSql(e.frais("MONTANT_VERSE", L_EXCURSION)), eur("12,50"));
        QStringList attendu = avant;
        attendu[i] = QStringLiteral("frais|Excursion||12,5000|12,5000|payé");
        attendu[12] = QStringLiteral("total||Total|73,3734|107,8784|");
        attendu[13] = QStringLiteral("balance||Balance|34,5050||");
        QCOMPARE(resume(r), attendu);
        QVERIFY(r.BasculePaye(i));
        QCOMPARE(TMoney::FromSql(e.frais("MONTANT_VERSE", L_EXCURSION)), TMoney());
        QCOMPARE(resume(r), avant);
        // A free line, Total and Balance have no paid mark.
        for (int autre : {indexDe(r, QStringLiteral("Virement octobre")), 12, 13, 14, -1})
            QVERIFY(!r.BasculePaye(autre));
        QCOMPARE(resume(r), avant);
        QCOMPARE(TMoney::FromSql(e.frais("MONTANT_VERSE", L_VIREMENT)), eur("40"));
    }

    // Clearing a fee a bank statement line paid releases that statement line:
    // it belongs to no pupil any more and can be booked again.
    void basculeFraisLibereExtrait()
    {
        Ecole e;
        TEleves &eleves = *e.g.Eleves;
        QCOMPARE(eleves.TrouveEleveExtrait(EXTRAIT_PHOTO), 1);
        QVERIFY(!eleves.ExtraitsPerimes);
        TReleveFraisPaiements r;
        r.Construit(e.eleve(1));
        const int i = indexDe(r, QStringLiteral("Photo"));
        QVERIFY(r.BasculePaye(i));
        QCOMPARE(TMoney::FromSql(e.frais("MONTANT_VERSE", L_PHOTO)), TMoney());
        QCOMPARE(e.frais("EXTRAIT_ID", L_PHOTO).toInt(), 0);
        QVERIFY(!e.frais("EXTRAIT_ID", L_PHOTO).isNull());
        QCOMPARE(eleves.TrouveEleveExtrait(EXTRAIT_PHOTO), 0);
        QCOMPARE(eleves.TrouveEleveExtrait(EXTRAIT_VIREMENT), 1);
        // Marked paid again by hand: no statement line comes back with it.
        QVERIFY(r.BasculePaye(i));
        QCOMPARE(TMoney::FromSql(e.frais("MONTANT_VERSE", L_PHOTO)), eur("25"));
        QCOMPARE(e.frais("EXTRAIT_ID", L_PHOTO).toInt(), 0);
    }

    // A month paid then unpaid leaves no stored payment, and the line unpaid
    // at its due, in its place.
    void basculeServicesDeuxFois()
    {
        Ecole e;
        TReleveFraisPaiements r;
        r.Construit(e.eleve(1));
        const QStringList avant = resume(r);
        const int i = indexDe(r, QStringLiteral("Services du mois d'octobre"));
        QVERIFY(r.BasculePaye(i));
        QCOMPARE(e.paiements(1, 10), QStringList{"13,0000 type 7 2025/2025"});
        const TLigneReleveFrais &l = r.Lignes().at(std::size_t(i));
        QCOMPARE(l.Marque, TMarquePaye::Paye);
        QCOMPARE(l.Recu, std::optional<TMoney>(eur("13")));
        QCOMPARE(l.Paiement, e.g.Paiements->TrouvePaiementServices(1, 10));
        QCOMPARE(resume(r).at(12), QStringLiteral("total||Total|73,3734|108,3784|"));
        QCOMPARE(resume(r).at(13), QStringLiteral("balance||Balance|35,0050||"));
        QVERIFY(r.BasculePaye(i));
        QVERIFY(e.paiements(1, 10).isEmpty());
        QVERIFY(!e.g.Paiements->TrouvePaiementServices(1, 10));
        QCOMPARE(r.Lignes().at(std::size_t(i)).Paiement->TYPE_PAIEMENT, 0);
        QCOMPARE(resume(r), avant);
    }

    // A month unpaid, its readings changed, then paid again is paid at what
    // it costs now, not at the amount it was paid at before: it owes nothing.
    void basculeServicesAuMontantActuel()
    {
        Ecole e;
        TEleve *marie = e.eleve(1);
        TReleveFraisPaiements r;
        r.Construit(marie);
        const int i = indexDe(r, QStringLiteral("Services du mois de janvier"));
        QVERIFY(r.BasculePaye(i));
        QVERIFY(e.paiements(1, 1).isEmpty());
        auto *repas = new TPresence;
        repas->ELEVE_ID = 1;
        repas->TYPE_PRESENCE = RELEVE_REPAS;
        repas->DATE_RELEVE = QDate(2026, 1, 6);
        e.g.Presences->Add(repas);
        QVERIFY(r.BasculePaye(i));
        QCOMPARE(e.paiements(1, 1), QStringList{"6,5000 type 7 2025/2025"});
        const TLigneReleveFrais &l = r.Lignes().at(std::size_t(i));
        QCOMPARE(l.Cout, std::optional<TMoney>(eur("6,50")));
        QCOMPARE(l.Recu, std::optional<TMoney>(eur("6,50")));
        QCOMPARE(SoldeEleve(*marie).CalculResteServicesMois(1, N), TMoney());
    }

    // A save that fails is reported and leaves memory as the database holds it.
    void echecsSansTrace()
    {
        Ecole e;
        TEleve *marie = e.eleve(1);
        TReleveFraisPaiements r;
        r.Construit(marie);
        const QStringList avant = resume(r);
        const int excursion = indexDe(r, QStringLiteral("Excursion"));
        const int octobre = indexDe(r, QStringLiteral("Services du mois d'octobre"));
        const int janvier = indexDe(r, QStringLiteral("Services du mois de janvier"));

        BloqueEcritures(e.db, QStringLiteral("FRAIS_ELEVE"));
        QVERIFY_THROWS_EXCEPTION(EDistributor, r.BasculePaye(excursion));
        TFraisEleve *l = marie->DonneFrais()->FindById(L_EXCURSION);
        QCOMPARE(l->MONTANT_VERSE, TMoney());
        QCOMPARE(l->State, quint8(STATE_UNCHANGED));
        const int nbLignes = marie->DonneFrais()->Count();
        QVERIFY_THROWS_EXCEPTION(EDistributor, r.AjouteLigneLibre({QStringLiteral("Chèque"), eur("5"), 10, 0, 0}));
        QCOMPARE(marie->DonneFrais()->Count(), nbLignes);
        TFraisEleve *virement = marie->DonneFrais()->FindById(L_VIREMENT);
        QVERIFY_THROWS_EXCEPTION(EDistributor,
                                 r.ModifieLigneLibre(virement, {QStringLiteral("Autre"), eur("1"), 1, 2, GROUPE_NEIGE}));
        QCOMPARE(virement->REMARQUE, QStringLiteral("Virement octobre"));
        QCOMPARE(virement->MONTANT_VERSE, eur("40"));
        QCOMPARE(virement->GROUPE_FRAIS_ID, 0);
        const int iVirement = indexDe(r, QStringLiteral("Virement octobre"));
        QVERIFY_THROWS_EXCEPTION(EDistributor, r.Supprime(iVirement));
        QVERIFY(marie->DonneFrais()->Contains(virement));
        QCOMPARE(resume(r), avant);
        DebloqueEcritures(e.db);

        BloqueEcritures(e.db, QStringLiteral("PAIEMENTS"));
        QVERIFY_THROWS_EXCEPTION(EDistributor, r.BasculePaye(octobre));
        QVERIFY(!e.g.Paiements->TrouvePaiementServices(1, 10));
        QCOMPARE(r.Lignes().at(std::size_t(octobre)).Paiement->TYPE_PAIEMENT, 0);
        QVERIFY_THROWS_EXCEPTION(EDistributor, r.BasculePaye(janvier));
        QCOMPARE(r.Lignes().at(std::size_t(janvier)).Paiement, e.g.Paiements->TrouvePaiementServices(1, 1));
        QCOMPARE(e.g.Paiements->TrouvePaiementServices(1, 1)->State, quint8(STATE_UNCHANGED));
        QCOMPARE(resume(r), avant);
        DebloqueEcritures(e.db);

        // Once the database takes writes again, the same clicks are stored.
        QVERIFY(r.BasculePaye(octobre));
        QVERIFY(r.BasculePaye(janvier));
        QVERIFY(r.BasculePaye(excursion));
        QCOMPARE(e.paiements(1, 10), QStringList{"13,0000 type 7 2025/2025"});
        QVERIFY(e.paiements(1, 1).isEmpty());
        QCOMPARE(TMoney::FromSql(e.frais("MONTANT_VERSE", L_EXCURSION)), eur("12,50"));
    }

    // The question before a deletion names the fee and its cost, or the
    // payment and its amount (both with the doubled currency as written).
    void questionSuppression_data()
    {
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QString>("question");
        QTest::newRow("fee") << "Photo" << "Confirmez-vous la suppression de ce frais : Photo ( 25,00 € euros)";
        QTest::newRow("fee of four decimals")
            << "abonnement revue" << "Confirmez-vous la suppression de ce frais : abonnement revue ( 7,12 € euros)";
        QTest::newRow("free line")
            << "Virement octobre" << "Confirmez-vous la suppression du paiement de 40,00 € euros (Virement octobre)";
        QTest::newRow("free line of 0")
            << "Provision frais" << "Confirmez-vous la suppression du paiement de 0,00 € euros (Provision frais)";
        QTest::newRow("fee missing from the catalogue")
            << "Ancien frais" << "Confirmez-vous la suppression du paiement de 5,00 € euros (Ancien frais)";
        QTest::newRow("month") << "Services du mois d'octobre" << "";
    }
    void questionSuppression()
    {
        QFETCH(QString, libelle);
        Ecole &e = *m_lecture;
        TReleveFraisPaiements r;
        r.Construit(e.eleve(1));
        const int i = indexDe(r, libelle);
        QVERIFY(i >= 0);
        QTEST(r.QuestionSuppression(i), "question");
    }

    // Deleting a catalogue line removes this pupil's line only; the statement
    // map is read again afterwards. Months, Total and Balance delete nothing.
    void suppression()
    {
        Ecole e;
        TReleveFraisPaiements r;
        r.Construit(e.eleve(1));
        for (int i : {indexDe(r, QStringLiteral("Services du mois d'octobre")), 12, 13, 14})
            QVERIFY(!r.LigneSupprimable(i));
        QCOMPARE(e.g.Eleves->TrouveEleveExtrait(EXTRAIT_PHOTO), 1);
        r.Supprime(indexDe(r, QStringLiteral("Photo")));
        QCOMPARE(e.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM FRAIS_ELEVE WHERE FRAIS_ELEVE_ID = ?"), {L_PHOTO}).toInt(), 0);
        QCOMPARE(e.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM FRAIS_ELEVE WHERE LISTEFRAIS_ID = ?"), {PHOTO}).toInt(), 1);
        QCOMPARE(e.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM LISTE_FRAIS WHERE LISTEFRAIS_ID = ?"), {PHOTO}).toInt(), 1);
        QVERIFY(e.g.Eleves->ExtraitsPerimes);
        QCOMPARE(e.g.Eleves->TrouveEleveExtrait(EXTRAIT_PHOTO), 0);
        QCOMPARE(indexDe(r, QStringLiteral("Photo")), -1);
        QCOMPARE(r.NbLignes(), 13);
        QCOMPARE(resume(r).at(11), QStringLiteral("total||Total|48,3734|70,3784|"));
        r.Supprime(indexDe(r, QStringLiteral("Virement octobre")));
        QCOMPARE(e.db.Scalar(QStringLiteral("SELECT COUNT(*) FROM FRAIS_ELEVE WHERE FRAIS_ELEVE_ID = ?"), {L_VIREMENT}).toInt(), 0);
        QCOMPARE(e.g.Eleves->TrouveEleveExtrait(EXTRAIT_VIREMENT), 0);
    }

    // A free line added, then changed: every column as stored.
    void ajoutEtModification()
    {
        Ecole e;
        TEleve *marie = e.eleve(1);
        TReleveFraisPaiements r;
        r.Construit(marie);
        r.AjouteLigneLibre({QStringLiteral("Chèque"), eur("1234,5678"), 12, VERSEMENT_SERVICES, GROUPE_SOUPER});
        const int i = indexDe(r, QStringLiteral("Chèque"));
        QCOMPARE(i, 12);
        QCOMPARE(resume(r).at(i), QStringLiteral("libre|Chèque|Décembre||1234,5678|"));
        TFraisEleve *l = r.Lignes().at(std::size_t(i)).Ligne;
        QVERIFY(l->ID > 0);
        QSqlQuery q(e.db.Db());
        auto ligne = [&] {
            q.prepare(QStringLiteral("SELECT ELEVE_ID, ANNEE_SCOLAIRE, LISTEFRAIS_ID, REMARQUE, MONTANT_VERSE, "
                                     "DATE_VERSEMENT, MOIS, EXTRAIT_ID, TYPE_FAMILLE_FRAIS, GROUPE_FRAIS_ID "
                                     "FROM FRAIS_ELEVE WHERE FRAIS_ELEVE_ID = ?"));
            q.addBindValue(l->ID);
            if (!q.exec() || !q.next())
                qFatal("no line");
            QStringList v;
            for (int c = 0; c < 10; ++c)
                v << (q.isNull(c) ? QStringLiteral("NULL")
                                  : c == 4 ? TMoney::FromSql(q.value(c)).ToText(4) : q.value(c).toString());
            q.finish();
            return v.join('|');
        };
        QCOMPARE(ligne(), QStringLiteral("1|2025|NULL|Chèque|1234,5678|NULL|12|0|2|32"));
        QCOMPARE(TReleveFraisPaiements::SaisieDe(*l).Montant, eur("1234,5678"));
        r.ModifieLigneLibre(l, {QStringLiteral("Chèque 2"), eur("-3"), 0, VERSEMENT_GENERAL, 0});
        QCOMPARE(ligne(), QStringLiteral("1|2025|NULL|Chèque 2|-3,0000|NULL|0|0|0|NULL"));
        QCOMPARE(resume(r).at(indexDe(r, QStringLiteral("Chèque 2"))), QStringLiteral("libre|Chèque 2|||-3,0000|"));
        // Only the pupil's free lines change through the dialog.
        QVERIFY(!r.LigneLibre(indexDe(r, QStringLiteral("Photo"))));
        QVERIFY(!r.LigneLibre(indexDe(r, QStringLiteral("Services du mois d'octobre"))));
        QVERIFY(r.LigneLibre(indexDe(r, QStringLiteral("Ancien frais"))));
    }

    // A pupil's statement rebuilt for another pupil, or for none, keeps
    // nothing of the first.
    void reconstruction()
    {
        Ecole e;
        TReleveFraisPaiements r;
        r.Construit(e.eleve(1));
        r.Construit(e.eleve(4));
        QCOMPARE(r.NbLignes(), 3);
        QCOMPARE(r.Eleve(), e.eleve(4));
        r.Construit(nullptr);
        QCOMPARE(r.NbLignes(), 0);
        QVERIFY(!r.BasculePaye(0));
    }
};

QTEST_GUILESS_MAIN(TestReleveFraisPaiements)
#include "tst_ReleveFraisPaiements.moc"
