// The fee screen on the synthetic school of 300 and of 600 pupils (with their
// own fee lines of the year):
// (a) saving a new fee checked for every pupil of the tree (one line stored
//     per pupil, each pupil's lines saved on their own);
// (b) opening the screen on that fee, charged to every pupil (the tree filled,
//     every pupil's lines read, checks and paid marks), then entering its row
//     again once the lines are read.
// Each grows linearly with the pupils: the time per pupil, 600 against 300,
// stays within 20% (ratio at most 1.20).
#include "ElevesFixture.h"
#include "SyntheticSchool.h"
#include "TestDatabase.h"

#include "app/finance/Frm_ListeFrais.h"
#include "app/shell/ArbreEleves.h"
#include "core/model/Classe_Parametre.h"
#include "core/model/Kalistra_Global.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdio>

namespace {
double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

struct TMesure
{
    int Eleves = 0; // pupils in the tree, each charged
    double Enregistrement = 0;
    double Ouverture = 0;
    double Affichage = 0;
};

void chargeAnnee(TestDatabase &base, int annee)
{
    GlobalVar().LibereCollections();
    GlobalVar() = TGlobalVar{};
    ChargeParametresGlobaux(GlobalVar(), base.Db());
    InstalleAnneeScolaire(GlobalVar(), ConstruitAnneeScolaire(GlobalVar(), annee, base.Db()));
}

int ligneDe(const TFrmListeFrais &f, const QString &libelle)
{
    for (int r = 0; r < f.grdListeFrais->rowCount(); ++r)
        if (f.grdListeFrais->item(r, 0) && f.grdListeFrais->item(r, 0)->text() == libelle)
            return r;
    return -1;
}

TMesure mesure(int nbEleves)
{
    TEcoleSynthetiqueParametres p;
    p.NbEleves = nbEleves;
    TEcoleSynthetique ecole(p);
    TestDatabase base;
    ecole.Ecrit(base.Db());
    ecole.EcritFrais(base.Db());
    ElevesFixture::FixeParametre(base, PARAM_ANNEE_SCOLAIRE, QString::number(p.AnneeScolaire));
    const QString libelle = QStringLiteral("AAA Classe de mer");
    TMesure m;
    {
        chargeAnnee(base, p.AnneeScolaire);
        TFrmListeFrais f;
        f.resize(1000, 700);
        f.show();
        f.MsgNouveau();
        f.edLibelle->setText(libelle);
        f.edCout->setText(QStringLiteral("125,50"));
        f.cmbMois->setCurrentIndex(3);
        // Every class checked in paid mode: its pupils follow.
        f.btnFraisPaye->click();
        for (QTreeWidgetItemIterator it(f.tvEleve); *it; ++it) {
            if (TypeNoeud(*it) == NOEUD_CLASSE)
                (*it)->setCheckState(0, Qt::Checked);
            if (TypeNoeud(*it) == NOEUD_ELEVE)
                ++m.Eleves;
        }
        QElapsedTimer t;
        t.start();
        f.MsgEnregistrer();
        m.Enregistrement = ms(t);
        const int stockees = base.Scalar(QStringLiteral("SELECT COUNT(*) FROM FRAIS_ELEVE F JOIN LISTE_FRAIS L ON "
                                                        "L.LISTEFRAIS_ID = F.LISTEFRAIS_ID WHERE L.LIBELLE = ?"),
                                         {libelle})
                                  .toInt();
        if (stockees != m.Eleves)
            std::fprintf(stderr, "%d lines stored for %d pupils\n", stockees, m.Eleves);
    }
    // Another session: nothing of the pupils' lines read yet.
    chargeAnnee(base, p.AnneeScolaire);
    {
        TFrmListeFrais f;
        f.resize(1000, 700);
        QElapsedTimer t;
        t.start();
        f.show(); // the first row is the fee
        m.Ouverture = ms(t);
        if (ligneDe(f, libelle) != 0 || f.edLibelle->text() != libelle)
            std::fprintf(stderr, "the fee is not the first row\n");
        f.grdListeFraisEnterCell(1);
        t.restart();
        f.grdListeFraisEnterCell(0);
        m.Affichage = ms(t);
    }
    GlobalVar().LibereCollections();
    GlobalVar() = TGlobalVar{};
    return m;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestInteraction ui;
    const TMesure m300 = mesure(300);
    const TMesure m600 = mesure(600);
    bool ok = true;
    auto ligne = [&](const char *quoi, double a, double b) {
        const double r = (b / m600.Eleves) / (a / m300.Eleves);
        ok = ok && r <= 1.2;
        std::printf("%s: 300 pupils (%d in the tree) %.0f ms (%.2f ms per pupil), 600 pupils (%d) %.0f ms "
                    "(%.2f ms per pupil); per pupil 600 against 300: ratio %.2f (limit 1.20) %s\n",
                    quoi, m300.Eleves, a, a / m300.Eleves, m600.Eleves, b, b / m600.Eleves, r,
                    r <= 1.2 ? "ok" : "TOO SLOW");
    };
    ligne("(a) save, fee checked for every pupil", m300.Enregistrement, m600.Enregistrement);
    ligne("(b) screen opened on the fee charged to every pupil", m300.Ouverture, m600.Ouverture);
    ligne("(b) fee shown again, lines already read", m300.Affichage, m600.Affichage);
    if (!ui.Messages.isEmpty())
        std::fprintf(stderr, "messages: %s\n", qPrintable(ui.Messages.join(QLatin1Char('\n'))));
    return ok ? 0 : 1;
}
