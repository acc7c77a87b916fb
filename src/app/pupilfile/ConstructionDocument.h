#pragma once
// The frame every document of the pupil record is built in, whether it comes
// from the print list or from a page's button:
//
//     TConstructionDocument doc(ecran, titre, QStringLiteral("Xerox"));
//     TNoeudRapport *eleve = doc.Ajoute(nullptr, e->DonneNomPrenom()); // a top (master) record
//     doc.Fixe(eleve, QStringLiteral("NomEleve"), e->NOM);
//     doc.FixeVariable(QStringLiteral("TypeCodeBar"), ...);
//     doc.Affiche();
//
// The template is read from the program's reports into the report object
// first, so that a bad template stops before any data is built. The data go
// into a tree of the builder's own, handed to the report (its nodes' value
// lists shared, not copied) only when it is shown; Fixe follows the screen's
// FixeValeurNoeud (a name replaced, appended, removed by an empty value).
// The template, the report and both trees are freed when the frame goes out
// of scope, on every path: a failure raised by a step (ERapport, EScolaro)
// reaches the screen's error box and leaves nothing behind.
#include "core/reports/RapportDonnees.h"

#include <QString>
#include <memory>

class TFrmSignaletique;
class TRapport;

class TConstructionDocument
{
public:
    TConstructionDocument(TFrmSignaletique &ecran, const QString &titre, const QString &modele);
    ~TConstructionDocument();
    TConstructionDocument(const TConstructionDocument &) = delete;
    TConstructionDocument &operator=(const TConstructionDocument &) = delete;

    // A node under parent; nullptr: a top (master) record.
    TNoeudRapport *Ajoute(TNoeudRapport *parent, const QString &texte);
    static void Fixe(TNoeudRapport *noeud, const QString &nom, const QString &valeur);
    void FixeVariable(const QString &nom, const QString &valeur);
    // Author, subject and proposed file name of the PDF export.
    void FixeProprietesPdf(const QString &auteur, const QString &sujet, const QString &nomFichier);

    TArbreRapport &Arbre() { return m_arbre; }
    TRapport &Rapport() { return *m_rapport; }
    // Copies the tree into the report and shows it (the screen's AfficheApercu).
    void Affiche();

private:
    TFrmSignaletique &m_ecran;
    std::unique_ptr<TRapport> m_rapport;
    TArbreRapport m_arbre;
};
