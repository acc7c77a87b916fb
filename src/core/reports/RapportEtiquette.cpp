/*
 * Prints a label by building a small template and its data on the spot and handing both to
 * TMiseEnPage. Objects and texts are tied by number: object i prints the field of number i + 1,
 * and each copy is a root record holding those fields. The two loops over the objects must
 * therefore number them alike.
 */
#include "core/reports/RapportEtiquette.h"

namespace Rapport {

TDocumentPose PoseEtiquette(const TModeleEtiquette &etiquette, int copies)
{
    // A one-band template of the label's size whose objects print the fields
    // "Objet1".."ObjetN" of one record per copy: the texts set by the program
    // are inserted as they are, never read as fields themselves.
    TModeleRapport modele;
    modele.Nom = etiquette.Nom;
    TPageModele page;
    page.Taille = etiquette.Taille;
    page.Paysage = etiquette.Taille.width() > etiquette.Taille.height();
    page.MargeGauche = page.MargeHaut = page.MargeDroite = page.MargeBas = 0;
    auto bande = std::make_unique<TBande>();
    bande->Type = TTypeBande::Donnees;
    // ImprimeDonnees picks the records by this name; under it the band runs once per root, hence
    // once per copy.
    bande->Nom = QStringLiteral("MasterData1");
    bande->Hauteur = etiquette.Taille.height();
    // The break is made when the page already has content, so the first copy does not leave a
    // blank page before it.
    bande->NouvellePage = true;
    for (size_t i = 0; i < etiquette.Objets.size(); ++i) {
        const TObjetEtiquette &source = etiquette.Objets[i];
        TObjet o;
        o.Nom = source.Nom;
        o.Rect = source.Rect;
        o.Texte = QStringLiteral("[Objet%1]").arg(i + 1);
        o.Style.Police = source.Police;
        o.Style.Taille = source.Taille;
        o.Style.Gras = source.Gras;
        o.Style.Italique = source.Italique;
        o.Style.Alignement = source.Alignement;
        if (source.Type == TObjetEtiquette::TType::CodeBarre) {
            o.Type = TTypeObjet::CodeBarre;
            o.Symbologie = source.Symbologie;
            o.TexteLisible = source.TexteLisible;
        } else {
            o.Type = TTypeObjet::Texte;
        }
        bande->Objets.push_back(std::move(o));
    }
    page.Maitre = std::move(bande);
    modele.Pages.push_back(std::move(page));

    TDonneesRapport donnees;
    for (int c = 0; c < copies; ++c) {
        TNoeudRapport *n = donnees.Arbre().AjouteRacine(etiquette.Nom);
        // Each copy gets its own list with the same texts. An empty text is not stored, and its
        // object then prints no text.
        for (size_t i = 0; i < etiquette.Objets.size(); ++i)
            n->FixeValeur(QStringLiteral("Objet%1").arg(i + 1), etiquette.Objets[i].Texte);
    }
    return TMiseEnPage(modele, donnees).Pose();
}

} // namespace Rapport
