/*
 * Gathers a document's nodes in a tree of its own, while variables and PDF properties go straight
 * to the report; Affiche() then joins the two and opens the preview.
 */
#include "app/pupilfile/ConstructionDocument.h"

#include "app/pupilfile/Frm_Signaletique.h"
#include "app/reports/Rapport.h"

TConstructionDocument::TConstructionDocument(TFrmSignaletique &ecran, const QString &titre, const QString &modele)
    : m_ecran(ecran), m_rapport(TRapport::DepuisRessource(titre, modele))
{
}

// Defined here because the header only declares TRapport, and unique_ptr needs the complete type
// to delete it.
TConstructionDocument::~TConstructionDocument() = default;

TNoeudRapport *TConstructionDocument::Ajoute(TNoeudRapport *parent, const QString &texte)
{
    return parent ? parent->Ajoute(texte) : m_arbre.AjouteRacine(texte);
}

void TConstructionDocument::Fixe(TNoeudRapport *noeud, const QString &nom, const QString &valeur)
{
    TFrmSignaletique::FixeValeurNoeud(noeud, nom, valeur);
}

void TConstructionDocument::FixeVariable(const QString &nom, const QString &valeur)
{
    m_rapport->FixeVariable(nom, valeur);
}

void TConstructionDocument::FixeProprietesPdf(const QString &auteur, const QString &sujet, const QString &nomFichier)
{
    m_rapport->FixeProprietesPdf(auteur, sujet, nomFichier);
}

void TConstructionDocument::Affiche()
{
    m_rapport->ChargeArbre(m_arbre);
    // Without a preview handler the report is loaded but nothing is shown.
    if (m_ecran.AfficheApercu)
        m_ecran.AfficheApercu(*m_rapport);
}
