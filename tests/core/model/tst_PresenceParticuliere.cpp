// Monthly marks removed from their collection: who frees them, and when.
#include "core/model/Classe_PresenceParticuliere.h"

#include <QtTest>

namespace {

// A mark that counts its destructions.
struct TMarqueComptee : TPresenceParticuliere
{
    explicit TMarqueComptee(int *detruites) : m_detruites(detruites) {}
    ~TMarqueComptee() override { ++*m_detruites; }
    int *m_detruites;
};

} // namespace

class tst_PresenceParticuliere : public QObject
{
    Q_OBJECT
private slots:
    // A mark never saved is freed when it is removed (nobody else holds it); one
    // the caller gave a key waits among the deleted ones and is freed with the
    // collection, once.
    void suppressionAvantEnregistrement_data()
    {
        QTest::addColumn<int>("cle");
        QTest::addColumn<int>("detruitesApresSuppression");
        QTest::addColumn<int>("enAttente");
        QTest::newRow("sans clé") << -1 << 1 << 0;
        QTest::newRow("clé donnée") << 55 << 0 << 1;
    }
    void suppressionAvantEnregistrement()
    {
        QFETCH(int, cle);
        QFETCH(int, detruitesApresSuppression);
        QFETCH(int, enAttente);
        int detruites = 0;
        {
            auto marques = TPresencesParticulieres::Vide(2015);
            std::unique_ptr<TPresenceParticuliere> m = std::make_unique<TMarqueComptee>(&detruites);
            m->ID = cle;
            m->ELEVE_ID = 4;
            m->TYPE_PRESENCE = MARQUE_ETUDE;
            m->MOIS = 11;
            m->ANNEE = 2015;
            QVERIFY(marques->Ajoute(m));
            QVERIFY(marques->ExisteEtude(4, 11));
            marques->SupprimeEtude(4, 11);
            QVERIFY(!marques->ExisteEtude(4, 11));
            QCOMPARE(marques->Count(), 0);
            QCOMPARE(detruites, detruitesApresSuppression);
            QCOMPARE(int(marques->Deleted().size()), enAttente);
            marques->SupprimeEtude(4, 11); // nothing left to remove
        }
        QCOMPARE(detruites, 1);
    }
};

QTEST_MAIN(tst_PresenceParticuliere)
#include "tst_PresenceParticuliere.moc"
