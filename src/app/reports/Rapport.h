#pragma once
// The report object every screen prints through: a template loaded from a stream,
// a data tree (or the columns of a grid), variables and named hooks; it lays the
// document out and shows it in the preview, from which the user prints it or
// exports it to PDF.
#include "core/reports/RapportMiseEnPage.h"
#include "core/reports/RapportRendu.h"

#include <QIODevice>
#include <QObject>
#include <functional>

class QTableWidget;
class QTreeWidget;

class TRapport : public QObject
{
    Q_OBJECT
public:
    // Loads the template from the stream (rewound first); "NomRapport" := titre.
    // Throws ERapport when the template cannot be read.
    TRapport(const QString &titre, QIODevice &modele, QObject *proprietaire = nullptr);
    // Loads a template shipped with the program (":/core/reports/<nom>.xml").
    static std::unique_ptr<TRapport> DepuisRessource(const QString &titre, const QString &nom, QObject *proprietaire = nullptr);

    void FixeVariable(const QString &nom, const QString &valeur) { m_donnees.FixeVariable(nom, valeur); }
    // Tree mode: copies levels 0 to 2 of the tree (the value lists are shared).
    void ChargeArbre(const TArbreRapport &arbre);
    // Table mode: one row per line of the list, its columns' captions and widths.
    void ChargeListe(const QTableWidget &liste);
    // Table mode: one row per node of the tree grid, in its order.
    void ChargeGrille(const QTreeWidget &grille);
    void AjouteHook(const QString &nom, Rapport::THook hook) { m_hooks.insert(nom, std::move(hook)); }
    // Properties of the exported PDF (the title is the report's).
    void FixeProprietesPdf(const QString &auteur, const QString &sujet, const QString &nomFichier = QString());

    int CompteRacines() const { return m_donnees.Arbre().NombreRacines(); }
    QString DonneValeurNoeud(const TNoeudRapport *noeud, const QString &nom) const
    {
        return TDonneesRapport::ValeurNoeud(noeud, nom);
    }
    QString DonneValeurColonne(const TNoeudRapport *ligne, int position) const;

    // Lays the document out again (both passes).
    const Rapport::TDocumentPose &Prepare();
    // Prepares and opens the preview; returns when it is closed.
    void Affiche();
    // Tests look at a document instead of its preview: when set, Affiche hands
    // the prepared report to it. An empty function brings the preview back.
    using TAfficheur = std::function<void(TRapport &)>;
    static void FixeAfficheur(TAfficheur afficheur);
    // Prepares and writes the PDF; empty text or the French message of the failure.
    QString ExportePdf(const QString &chemin);

    TDonneesRapport &Donnees() { return m_donnees; }
    const QString &Titre() const { return m_titre; }
    const Rapport::TProprietesPdf &ProprietesPdf() const { return m_pdf; }
    const QString &NomFichierPropose() const { return m_nomFichier; }

private:
    QString m_titre;
    std::shared_ptr<const Rapport::TModeleRapport> m_modele;
    TDonneesRapport m_donnees;
    Rapport::THooks m_hooks;
    Rapport::TDocumentPose m_document;
    Rapport::TProprietesPdf m_pdf;
    QString m_nomFichier;
};
