// The readings calendar of the pupil record, offscreen on the services
// fixture with the clock in October 2025: the school year's bounds, the days
// marked for each kind in their colours, a double click on each day of a week
// (stored readings read back from the database), without a kind, without a
// band to take the entry from, on a day already holding a reading, and the
// month and kind kept from one opening to the next.
#include "FixtureImportPresences.h"
#include "FixtureServices.h"
#include "TestDatabase.h"

#include "app/pupilfile/Frm_ReleveCalendrier.h"
#include "app/pupilfile/Frm_Signaletique.h"
#include "app/pupilfile/PageServices.h"
#include "app/shell/DataRessources.h"
#include "app/ui/BandeauTitre.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Classe_Presence.h"
#include "core/model/Classe_TarifGarderie.h"
#include "core/model/Kalistra_Global.h"
#include "core/platform/Horloge.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

using namespace FixtureServices;

namespace {
struct Calendrier
{
    explicit Calendrier(int eleve = DUPONT)
    {
        Ecrit(db);
        Charge(GlobalVar(), db);
        GlobalVar().EleveCourant = GlobalVar().Eleves->TrouveEleve(eleve);
    }
    ~Calendrier()
    {
        GlobalVar().LibereCollections();
        GlobalVar() = TGlobalVar{};
    }
    // Every marked day of the school year, "yyyy-MM-dd colour".
    static QStringList marques(const TFrmReleveCalendrier &f)
    {
        QStringList l;
        for (QDate d(2025, 9, 1); d <= QDate(2026, 6, 30); d = d.addDays(1))
            if (const QColor c = f.Marque(d); c.isValid())
                l << d.toString(Qt::ISODate) + QLatin1Char(' ') + c.name();
        return l;
    }
    QStringList relevesDe(int eleve) { return RelevesDe(db, eleve); }
    TestDatabase db;
    TestInteraction ui;
};

const QString kEtudes = QStringLiteral("#afd2ff"); // 16765615, blue-green-red
const QString kRepas = QStringLiteral("#e9c9fe");  // 16697833
} // namespace

class TestFrmReleveCalendrier : public QObject
{
    Q_OBJECT
    std::unique_ptr<TDataRessources> m_ressources;

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_ressources = std::make_unique<TDataRessources>();
    }
    void init() { Horloge::Fixe(QDateTime(QDate(2025, 10, 15), QTime(10, 0))); }
    void cleanup() { Horloge::Fixe(QDateTime()); }

    void bornes_data()
    {
        QTest::addColumn<QDate>("affichee");
        QTest::addColumn<QDate>("montre"); // first day of the month shown
        QTest::newRow("none: today's month") << QDate() << QDate(2025, 10, 1);
        QTest::newRow("a month kept") << QDate(2026, 3, 1) << QDate(2026, 3, 1);
        QTest::newRow("before the year") << QDate(2025, 8, 20) << QDate(2025, 9, 1);
        QTest::newRow("after the year") << QDate(2026, 7, 1) << QDate(2026, 6, 1);
    }

    void bornes()
    {
        QFETCH(QDate, affichee);
        QFETCH(QDate, montre);
        Calendrier c;
        TFrmReleveCalendrier f;
        f.DateAffichee = affichee;
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("Relevé des services"));
        QCOMPARE(f.Bandeau->Titre(), QStringLiteral("Gestion des relevés des services sur calendrier"));
        QCOMPARE(f.lblNom->text(), QStringLiteral("DUPONT Marie"));
        QCOMPARE(f.PlannerCalendar1->minimumDate(), QDate(2025, 9, 1));
        QCOMPARE(f.PlannerCalendar1->maximumDate(), QDate(2026, 6, 30));
        QCOMPARE(QDate(f.PlannerCalendar1->yearShown(), f.PlannerCalendar1->monthShown(), 1), montre);
        QCOMPARE(f.cmbTypeReleve->count(), 2);
        QCOMPARE(f.cmbTypeReleve->itemText(0), QStringLiteral("etudes"));
        QCOMPARE(f.cmbTypeReleve->itemText(1), QStringLiteral("repas"));
        QVERIFY(!f.cmbTypeReleve->itemIcon(0).isNull() && !f.cmbTypeReleve->itemIcon(1).isNull());
        QCOMPARE(f.cmbTypeReleve->currentIndex(), -1);
        // A day outside the year cannot be picked.
        f.PlannerCalendar1->setSelectedDate(QDate(2026, 7, 1));
        QVERIFY(f.PlannerCalendar1->selectedDate() <= QDate(2026, 6, 30));
        f.PlannerCalendar1->setSelectedDate(QDate(2025, 8, 31));
        QVERIFY(f.PlannerCalendar1->selectedDate() >= QDate(2025, 9, 1));
        f.accept();
        QCOMPARE(f.DateAffichee.day(), 1);
    }

    void marques_data()
    {
        QTest::addColumn<int>("eleve");
        QTest::addColumn<int>("genre");
        QTest::addColumn<QStringList>("marques");
        QTest::newRow("studies") << int(DUPONT) << 0 << QStringList{"2025-10-09 " + kEtudes};
        QTest::newRow("meals") << int(DUPONT) << 1
                               << QStringList{"2025-10-06 " + kRepas, "2025-10-10 " + kRepas, "2025-11-03 " + kRepas};
        QTest::newRow("no kind") << int(DUPONT) << -1 << QStringList();
        QTest::newRow("second child's studies") << int(PETIT) << 0 << QStringList{"2025-10-09 " + kEtudes};
        QTest::newRow("no meal") << int(PETIT) << 1 << QStringList();
    }

    // The marks of the kind the screen opens on, then of the other kind
    // chosen in the box: the first kind's marks are gone.
    void marques()
    {
        QFETCH(int, eleve);
        QFETCH(int, genre);
        QFETCH(QStringList, marques);
        Calendrier c(eleve);
        TFrmReleveCalendrier f;
        f.TypeReleve = genre;
        f.show();
        QCOMPARE(f.cmbTypeReleve->currentIndex(), genre);
        QCOMPARE(Calendrier::marques(f), marques);
        if (genre >= 0) {
            f.cmbTypeReleve->setCurrentIndex(1 - genre);
            emit f.cmbTypeReleve->activated(1 - genre);
            QCOMPARE(f.TypeReleve, 1 - genre);
            for (const QString &m : Calendrier::marques(f))
                QVERIFY2(m.endsWith(genre == 0 ? kRepas : kEtudes), qPrintable(m));
        }
    }

    void doubleClic_data()
    {
        QTest::addColumn<int>("genre");
        QTest::addColumn<QDate>("jour");
        QTest::addColumn<QStringList>("releves");
        QTest::addColumn<QStringList>("messages");
        const char *noms[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
        for (int genre : {0, 1})
            for (int j = 0; j < 7; ++j) {
                const QDate jour = QDate(2025, 10, 13).addDays(j);
                const bool ignore = j == 2 || j == 5 || j == 6;
                QStringList releves;
                if (!ignore)
                    releves << QStringLiteral("5;%1;%2;%3;00:00:00.0000;")
                                   .arg(genre == 0 ? 4 : 2)
                                   .arg(jour.toString(QStringLiteral("yyyyMMdd")),
                                        genre == 0 ? QStringLiteral("15:30:00.0000") : QStringLiteral("11:30:00.0000"));
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(genre == 0 ? "studies" : "meals",
                                                                     QLatin1String(noms[j]))))
                    << genre << jour << releves << QStringList();
            }
        QTest::newRow("no kind") << -1 << QDate(2025, 10, 13) << QStringList()
                                 << QStringList{"Veuillez sélectionner un type de relevé"};
    }

    void doubleClic()
    {
        QFETCH(int, genre);
        QFETCH(QDate, jour);
        QFETCH(QStringList, releves);
        QFETCH(QStringList, messages);
        Calendrier c(BERNARD);
        TFrmReleveCalendrier f;
        f.TypeReleve = genre;
        f.show();
        f.AjouteReleveJour(jour);
        QCOMPARE(c.relevesDe(BERNARD), releves);
        QCOMPARE(c.ui.Messages, messages);
        QCOMPARE(f.Marque(jour).isValid(), !releves.isEmpty());
        if (!releves.isEmpty())
            QCOMPARE(f.Marque(jour), TFrmReleveCalendrier::CouleurGenre(genre));
    }

    // The user's own double click on a day of the calendar.
    void doubleClicSouris()
    {
        Calendrier c(BERNARD);
        TFrmReleveCalendrier f;
        f.TypeReleve = 1;
        f.resize(520, 420);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        auto *vue = f.PlannerCalendar1->findChild<QTableView *>();
        QVERIFY(vue);
        // October 2025 starts on a Wednesday: Monday 13 is the first cell of its third week.
        const QModelIndex cellule = vue->model()->index(3, 0);
        QCOMPARE(cellule.data().toInt(), 13);
        const QPoint centre = vue->visualRect(cellule).center();
        QTest::mouseClick(vue->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(vue->viewport(), Qt::LeftButton, {}, centre);
        QCOMPARE(c.relevesDe(BERNARD), QStringList{"5;2;20251013;11:30:00.0000;00:00:00.0000;"});
        QCOMPARE(f.Marque(QDate(2025, 10, 13)), TFrmReleveCalendrier::CouleurGenre(1));
    }

    // Without a band of studies or meals there is no start to take: 00:00.
    void sansBande()
    {
        Calendrier c(BERNARD);
        std::vector<FixtureGarderie::TBande> bandes;
        for (const auto &b : Bandes())
            if (b.Famille != FAMILLE_ETUDE && b.Famille != FAMILLE_REPAS)
                bandes.push_back(b);
        GlobalVar().TarifsGarderies = FixtureGarderie::Tarifs(bandes);
        GlobalVar().Presences->FixeTarifs(GlobalVar().TarifsGarderies.get());
        TFrmReleveCalendrier f;
        f.TypeReleve = 0;
        f.show();
        f.AjouteReleveJour(QDate(2025, 10, 13));
        f.cmbTypeReleve->setCurrentIndex(1);
        emit f.cmbTypeReleve->activated(1);
        f.AjouteReleveJour(QDate(2025, 10, 14));
        QCOMPARE(c.relevesDe(BERNARD), (QStringList{"5;4;20251013;00:00:00.0000;00:00:00.0000;",
                                                    "5;2;20251014;00:00:00.0000;00:00:00.0000;"}));
        QCOMPARE(c.ui.Messages, QStringList());
    }

    // A day that already holds its reading takes none more, and nothing is said.
    void jourOccupe()
    {
        Calendrier c(DUPONT);
        const QStringList avant = c.relevesDe(DUPONT);
        TFrmReleveCalendrier f;
        f.TypeReleve = 1;
        f.show();
        f.AjouteReleveJour(QDate(2025, 10, 6));
        f.cmbTypeReleve->setCurrentIndex(0);
        emit f.cmbTypeReleve->activated(0);
        f.AjouteReleveJour(QDate(2025, 10, 9));
        QCOMPARE(c.relevesDe(DUPONT), avant);
        QCOMPARE(c.ui.Messages, QStringList());
        QCOMPARE(f.Marque(QDate(2025, 10, 9)).name(), kEtudes);
    }

    // From the services page: the calendar opens on today's month without a
    // kind, keeps the month and kind it was closed on for the next opening,
    // and the page shows what was added.
    void reouverture()
    {
        Calendrier c(BERNARD);
        TFrmSignaletique ecran;
        ecran.show();
        auto *page = ecran.findChild<TPageServices *>();
        QVERIFY(page);
        ecran.MsgEleveChange();
        int ouvertures = 0;
        QStringList vus;
        page->ExecuteCalendrier = [&](TFrmReleveCalendrier &f) {
            ++ouvertures;
            f.show();
            vus << QStringLiteral("%1-%2 %3")
                       .arg(f.PlannerCalendar1->yearShown())
                       .arg(f.PlannerCalendar1->monthShown())
                       .arg(f.cmbTypeReleve->currentIndex());
            if (ouvertures == 1) {
                f.cmbTypeReleve->setCurrentIndex(1);
                emit f.cmbTypeReleve->activated(1);
                f.AjouteReleveJour(QDate(2025, 10, 16));
                f.PlannerCalendar1->setCurrentPage(2026, 1);
            } else {
                vus << Calendrier::marques(f).join(',');
            }
            f.accept();
            return f.result();
        };
        page->PngSpeedButton1->click();
        QCOMPARE(ecran.TypeCalendrier, 1);
        QCOMPARE(ecran.DateCalendrier, QDate(2026, 1, 1));
        // The page was built again: the meal of Thursday 16 shows in October.
        bool vu = false;
        for (int i = 0; i < page->DCTreeGrid1->topLevelItemCount(); ++i)
            if (page->DCTreeGrid1->topLevelItem(i)->text(0) == QLatin1String("Repas"))
                vu = page->DCTreeGrid1->topLevelItem(i)->childCount() == 1
                     && page->DCTreeGrid1->topLevelItem(i)->child(0)->text(1) == QLatin1String("jeudi 16 octobre");
        QVERIFY(vu);
        page->PngSpeedButton1->click();
        QCOMPARE(vus, (QStringList{"2025-10 -1", "2026-1 1", "2025-10-16 " + kRepas}));
    }
};

QTEST_MAIN(TestFrmReleveCalendrier)
#include "tst_Frm_ReleveCalendrier.moc"
