// Report templates laid out over a small data tree: any template the reader
// accepts lays out without a crash or an undefined conversion.
#include "FuzzCommun.h"

#include "core/reports/RapportMiseEnPage.h"

#include <QBuffer>
#include <QGuiApplication>

namespace {

// What a template asks the layout to make, bounded so that one input stays quick.
bool Raisonnable(const Rapport::TBande *b, int facteur = 1)
{
    if (!b)
        return true;
    const int fois = facteur * std::max(1, b->Lignes);
    qsizetype elements = 0;
    for (const Rapport::TObjet &o : b->Objets)
        elements += 1 + o.NombreCases + o.Cellules.size() * (o.LargeursColonnes.size() + 1);
    return fois <= 200 && elements * fois <= 5000 && Raisonnable(b->EnteteGroupe.get(), fois)
           && Raisonnable(b->PiedGroupe.get(), fois) && Raisonnable(b->SousBande.get(), fois * 3);
}

} // namespace

// Fonts need an application, which lives until exit: the font library's caches
// then look leaked, so the leak check runs after every input (libFuzzer's own)
// and not at exit. The layout's warnings (a hook the template names and nobody
// gives) would only flood the log.
extern "C" const char *__asan_default_options() { return "leak_check_at_exit=0"; }

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t taille)
{
    QByteArray octets = Fuzz::Octets(data, taille);
    QBuffer flux(&octets);
    std::shared_ptr<const Rapport::TModeleRapport> modele;
    try {
        modele = Rapport::TModeleRapport::Charge(flux, QStringLiteral("fuzz"));
    } catch (const ERapport &) {
        return 0;
    }
    if (modele->Pages.size() > 3)
        return 0;
    for (const Rapport::TPageModele &p : modele->Pages)
        if (p.Colonnes > 10 || !Raisonnable(p.Maitre.get()) || !Raisonnable(p.Titre.get())
            || !Raisonnable(p.EntetePage.get()) || !Raisonnable(p.PiedPage.get()) || !Raisonnable(p.Resume.get()))
            return 0;
    TDonneesRapport donnees;
    for (int i = 0; i < 3; ++i) {
        TNoeudRapport *n = donnees.Arbre().AjouteRacine(QStringLiteral("E%1").arg(i));
        n->FixeValeur(QStringLiteral("NomEleve"), QStringLiteral("Élève %1 au nom assez long pour couper").arg(i));
        n->FixeValeur(QStringLiteral("Code"), QStringLiteral("123%1").arg(i));
        n->Ajoute(QStringLiteral("D"))->FixeValeur(QStringLiteral("Total"), QStringLiteral("1,5"));
    }
    donnees.FixeVariable(QStringLiteral("Titre"), QStringLiteral("<b>x</b>"));
    Rapport::TMiseEnPage(*modele, donnees).Pose();
    return 0;
}
