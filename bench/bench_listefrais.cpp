// The fee screen on the synthetic school of 300 and of 600 pupils (with their
// own fee lines of the year):
// (a) saving a new fee checked for every pupil of the tree (one line stored
//     per pupil, each pupil's lines saved on their own);
// (b) opening the screen on that fee, charged to every pupil (the tree filled,
//     every pupil's lines read, checks and paid marks), then entering its row
//     again once the lines are read.
// Each grows linearly with the pupils: the time per pupil, 600 against 300,
// stays within 20% (ratio at most 1.20). Wall time and the process's CPU time
// of the best of several rounds; a save waits mostly for the disk (two
// commits per pupil: its line and its counter). The two sizes take turns,
// round after round, each round on a fresh copy of its school: measured one
// after the other, minutes apart, they met different spells of a shared
// machine, and the ratio went over its limit in one run of two for the same
// code.
#include "BaseFigee.h"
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
#include <ctime>
#include <memory>

namespace {
// Rounds, the two schools taking turns in each, each round on a fresh copy of
// its school (a save stores rows and takes keys).
constexpr int TOURS = 5;
// (b) is read only and shorter: in each round, several sessions, the fee shown
// again several times in each.
constexpr int SESSIONS = 3;

// Wall and process CPU time (the embedded engine works in the process) of the best round.
struct TTemps
{
    double Mur = 1e300;
    double Cpu = 0;
    void Garde(double mur, double cpu)
    {
        if (mur < Mur) {
            Mur = mur;
            Cpu = cpu;
        }
    }
};

class TChrono
{
public:
    TChrono() : m_cpu(std::clock()) { m_mur.start(); }
    void Arrete(TTemps &t) const
    {
        t.Garde(double(m_mur.nsecsElapsed()) / 1e6, double(std::clock() - m_cpu) * 1000.0 / CLOCKS_PER_SEC);
    }

private:
    QElapsedTimer m_mur;
    std::clock_t m_cpu;
};

struct TMesure
{
    int Eleves = 0; // pupils in the tree, each charged
    TTemps Enregistrement;
    TTemps Ouverture;
    TTemps Affichage;
};

void chargeAnnee(TestDatabase &base, int annee)
{
    GlobalVar().LibereCollections();
    GlobalVar() = TGlobalVar{};
    ChargeParametresGlobaux(GlobalVar(), base.Db());
    InstalleAnneeScolaire(GlobalVar(), ConstruitAnneeScolaire(GlobalVar(), annee, base.Db()));
}

// The synthetic school with its fee lines, kept closed for the rounds.
std::unique_ptr<TBaseFigee> prepare(int nbEleves)
{
    TEcoleSynthetiqueParametres p;
    p.NbEleves = nbEleves;
    TEcoleSynthetique ecole(p);
    auto base = std::make_unique<TestDatabase>();
    ecole.Ecrit(base->Db());
    ecole.EcritFrais(base->Db());
    ElevesFixture::FixeParametre(*base, PARAM_ANNEE_SCOLAIRE, QString::number(p.AnneeScolaire));
    return std::make_unique<TBaseFigee>(std::move(base));
}

// One round on a fresh copy of the school: (a), then (b) in another session.
void tour(const TBaseFigee &ecole, int annee, TMesure &m)
{
    const auto base = ecole.Copie();
    chargeAnnee(*base, annee);
    const QString libelle = QStringLiteral("AAA Classe de mer");
    {
        TFrmListeFrais f;
        f.resize(1000, 700);
        f.show();
        f.MsgNouveau();
        f.edLibelle->setText(libelle);
        f.edCout->setText(QStringLiteral("125,50"));
        f.cmbMois->setCurrentIndex(3);
        // Every class checked in paid mode: its pupils follow.
        f.btnFraisPaye->click();
        int eleves = 0;
        for (QTreeWidgetItemIterator it(f.tvEleve); *it; ++it) {
            if (TypeNoeud(*it) == NOEUD_CLASSE)
                (*it)->setCheckState(0, Qt::Checked);
            if (TypeNoeud(*it) == NOEUD_ELEVE)
                ++eleves;
        }
        m.Eleves = eleves;
        const TChrono c;
        f.MsgEnregistrer();
        c.Arrete(m.Enregistrement);
        const int stockees = base->Scalar(QStringLiteral("SELECT COUNT(*) FROM FRAIS_ELEVE F JOIN LISTE_FRAIS L ON "
                                                         "L.LISTEFRAIS_ID = F.LISTEFRAIS_ID WHERE L.LIBELLE = ?"),
                                          {libelle})
                                  .toInt();
        if (stockees != eleves)
            std::fprintf(stderr, "%d lines stored for %d pupils\n", stockees, eleves);
    }
    for (int session = 0; session < SESSIONS; ++session) {
        // Another session: nothing of the pupils' lines read yet.
        chargeAnnee(*base, annee);
        TFrmListeFrais f;
        f.resize(1000, 700);
        const TChrono c;
        f.show(); // the first row is a fee charged to every pupil
        c.Arrete(m.Ouverture);
        if (!f.edLibelle->text().startsWith(QStringLiteral("AAA")))
            std::fprintf(stderr, "the fee is not the first row\n");
        for (int fois = 0; fois < SESSIONS; ++fois) {
            f.grdListeFraisEnterCell(3);
            const TChrono d;
            f.grdListeFraisEnterCell(0);
            d.Arrete(m.Affichage);
        }
    }
    GlobalVar().LibereCollections();
    GlobalVar() = TGlobalVar{};
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestInteraction ui;
    const int annee = TEcoleSynthetiqueParametres{}.AnneeScolaire;
    const std::unique_ptr<TBaseFigee> ecoles[] = {prepare(300), prepare(600)};
    TMesure mesures[2];
    for (int n = 0; n < TOURS; ++n)
        for (int k = 0; k < 2; ++k)
            tour(*ecoles[k], annee, mesures[k]);
    const TMesure &m300 = mesures[0];
    const TMesure &m600 = mesures[1];
    bool ok = true;
    auto ligne = [&](const char *quoi, const TTemps &a, const TTemps &b) {
        const double r = (b.Mur / m600.Eleves) / (a.Mur / m300.Eleves);
        ok = ok && r <= 1.2;
        std::printf("%s: 300 pupils (%d in the tree) %.0f ms, %.2f ms per pupil (CPU %.2f); 600 pupils (%d) "
                    "%.0f ms, %.2f ms per pupil (CPU %.2f); per pupil 600 against 300: ratio %.2f (limit 1.20) %s\n",
                    quoi, m300.Eleves, a.Mur, a.Mur / m300.Eleves, a.Cpu / m300.Eleves, m600.Eleves, b.Mur,
                    b.Mur / m600.Eleves, b.Cpu / m600.Eleves, r, r <= 1.2 ? "ok" : "TOO SLOW");
    };
    ligne("(a) save, fee checked for every pupil", m300.Enregistrement, m600.Enregistrement);
    ligne("(b) screen opened on the fee charged to every pupil", m300.Ouverture, m600.Ouverture);
    ligne("(b) fee shown again, lines already read", m300.Affichage, m600.Affichage);
    if (!ui.Messages.isEmpty())
        std::fprintf(stderr, "messages: %s\n", qPrintable(ui.Messages.join(QLatin1Char('\n'))));
    return ok ? 0 : 1;
}
