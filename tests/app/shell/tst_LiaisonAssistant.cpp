// The print wizard as the program runs it: requests reach it as message 6033
// and it answers the requester; between two school-year loads the pupils and
// classes the user checked stay checked from one request to the next, while
// the current pupil is that of the moment of each request.
#include "ElevesFixture.h"

#include "DemandeurAssistant.h"

#include "app/reports/Frm_PrintWizard.h"
#include "app/shell/LiaisonAssistant.h"
#include "app/shell/Main.h"
#include "app/shell/Messages.h"
#include "core/model/Classe_Eleve.h"
#include "core/model/Kalistra_Global.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>


namespace {
QList<int> coches(const QTreeWidget *liste)
{
    QList<int> ids;
    for (int i = 0; i < liste->topLevelItemCount(); ++i)
        if (liste->topLevelItem(i)->checkState(0) == Qt::Checked)
            ids << liste->topLevelItem(i)->data(0, Qt::UserRole).toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
}

void coche(QTreeWidget *liste, const QList<int> &ids)
{
    for (int i = 0; i < liste->topLevelItemCount(); ++i)
        if (ids.contains(liste->topLevelItem(i)->data(0, Qt::UserRole).toInt()))
            liste->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

// Sends the request; while the wizard is open, acts as the user would, then
// closes it with "Annuler".
void demande(TFrmPrintWizard &assistant, QObject *demandeur, const std::function<void()> &utilisateur)
{
    TPrintWizardRequest r;
    r.WhoPage = 1;
    r.PeriodPage = 0;
    r.Titles = {QStringLiteral("Liste de classe")};
    r.NeedsPeriod = {false};
    r.Requester = demandeur;
    bool vu = false;
    QTimer::singleShot(0, &assistant, [&] {
        vu = assistant.isVisible();
        utilisateur();
        assistant.btnAnnuler->click();
    });
    BroadcastMessageRecord(r);
    QVERIFY(vu);
}
} // namespace

class TestLiaisonAssistant : public QObject
{
    Q_OBJECT
private slots:
    void marksStayUntilTheNextYearLoad()
    {
        ElevesFixture::Ecole e;
        GlobalVar() = TGlobalVar{};
        ChargeParametresGlobaux(GlobalVar(), e.db.Db());
        InstalleAnneeScolaire(GlobalVar(), ConstruitAnneeScolaire(GlobalVar(), 2025, e.db.Db()));
        TDataModule1 module;
        TFrmMain w(module);
        std::unique_ptr<QObject> liaison = CreePrintWizard(w);
        TFrmPrintWizard *assistant = PrintWizard();
        QVERIFY(assistant);
        QStringList avertissements;
        assistant->Avertissement = [&](const QString &t) { avertissements << t; };
        TDemandeur fiche;

        demande(*assistant, &fiche, [&] {
            assistant->rbEleves->click();
            coche(assistant->LstEleve, {1, 4});
        });

        // Another pupil is selected in the tree meanwhile.
        GlobalVar().EleveCourant = GlobalVar().Eleves->TrouveEleve(3);
        QList<int> vus;
        QString courant;
        demande(*assistant, &fiche, [&] {
            vus = coches(assistant->LstEleve);
            courant = assistant->lblEleve->text();
            QVERIFY(assistant->rbEleves->isChecked());
            QVERIFY(assistant->KWizard1FinishButtonClick());
        });
        QCOMPARE(vus, (QList<int>{1, 4}));
        QCOMPARE(courant, QStringLiteral("LEROY Emma"));
        QCOMPARE(fiche.Recus.size(), 1);
        // In the list's order: class P1 A before P2 A.
        QCOMPARE(fiche.Recus.first().Pupils, (QList<int>{4, 1}));
        QVERIFY(avertissements.isEmpty());

        // A school-year load refills the lists: the marks named that year's pupils.
        InstalleAnneeScolaire(GlobalVar(), ConstruitAnneeScolaire(GlobalVar(), 2025, e.db.Db()));
        emit w.AnneeScolaireChargee();
        demande(*assistant, &fiche, [&] { vus = coches(assistant->LstEleve); });
        QVERIFY(vus.isEmpty());
        GlobalVar().LibereCollections();
    }
};

QTEST_MAIN(TestLiaisonAssistant)
#include "tst_LiaisonAssistant.moc"
