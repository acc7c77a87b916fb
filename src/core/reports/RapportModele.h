#pragma once
// A report template: pages, bands and objects read from a declarative XML file
// (resources/reports/*.xml). Sizes are millimetres, font sizes points. The format:
//
// <report name="...">
//   <page size="A4|card|WxH" orientation="portrait|landscape" margins="l,t,r,b"
//         columns="3" columnWidth="63.3">
//     <band type="title|pageHeader|pageFooter|summary" height="20"> objects </band>
//     <data name="MasterData1" height="30" newPage="true" keepTogether="true">
//       <header height="6" repeat="true"> objects </header>
//       objects
//       <data name="DetailData1"> ... </data>
//       <footer height="6"> objects </footer>
//     </data>
//   </page>
// </report>
//
// Objects: text, richtext, image, line, rect, checkbox, boxes, grid (row, cell),
// barcode, table. Texts carry fields in square brackets ([NomEleve], [Date],
// [Time], [Page#], [TotalPages#], [Line#]). Every object and band takes
// visibleIf="Name=a|b & Other!=c & Filled & !Empty" and hook="HookName".
#include <QColor>
#include <QIODevice>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "core/platform/Exceptions.h"

// A template that cannot be read: the message names the template and the line.
class ERapport : public EScolaro
{
public:
    using EScolaro::EScolaro;
};

namespace Rapport {

// One test of visibleIf: a name against values, or a name filled / empty.
struct TCondition
{
    enum Op { Rempli, Vide, Egal, Different };
    QString Nom;
    Op Operation = Rempli;
    QStringList Valeurs;
};
using TConditions = QList<TCondition>; // all must hold

struct TStyle
{
    QString Police = QStringLiteral("Arial");
    double Taille = 10;
    bool Gras = false, Italique = false, Souligne = false;
    QColor Couleur = Qt::black;
    QColor Fond;                 // invalid: no fill
    QString Cadre;               // sides among "ltrb"
    double EpaisseurCadre = 0.2;
    QColor CouleurCadre = Qt::black;
    Qt::Alignment Alignement = Qt::AlignLeft | Qt::AlignTop;
    bool RetourLigne = true;
    double Marge = 0.5;          // inner padding
};

// A style change applied when its condition holds (a cell shown in grey, a red sentence).
struct TSurlignage
{
    TConditions Si;
    QColor Fond, Couleur;
    int Gras = -1; // -1 unchanged
};

enum class TTypeObjet { Texte, TexteRiche, Image, Ligne, Rectangle, CaseACocher, Cases, Grille, CodeBarre, Table };

struct TCellule
{
    QString Texte;
    TStyle Style;
    bool Html = false;
    QStringList Balisage;
    QList<TSurlignage> Surlignages;
};

struct TObjet
{
    TTypeObjet Type = TTypeObjet::Texte;
    QString Nom;
    QRectF Rect;                 // relative to the band (mm)
    QString Texte;               // text, HTML of a rich text, data of a barcode, box source
    TStyle Style;
    bool Html = false;           // text: the small HTML subset (b, i, u, br, font color)
    QStringList Balisage;        // fields whose values are markup, inserted unescaped
    bool Etirer = false;         // text: grows to hold its text
    bool Visible = true;
    TConditions VisibleSi;
    QString Hook;
    QList<TSurlignage> Surlignages;
    // image
    QString Fichier;
    // line: from Rect.topLeft() to Rect.bottomRight()
    Qt::PenStyle Trait = Qt::SolidLine;
    // rect: gradient from Style.Fond to Degrade
    QColor Degrade;
    bool DegradeVertical = false;
    // checkbox
    TConditions Coche;
    // boxes
    int NombreCases = 0;
    double LargeurCase = 5;
    double Espace = 0;
    QString Champ;               // boxes: values Champ1..ChampN; empty: the characters of Texte
    // barcode
    QString Symbologie;          // "codabar", "code39"
    bool TexteLisible = true;
    // grid
    QList<double> LargeursColonnes;
    QList<double> HauteursLignes;
    QList<QList<TCellule>> Cellules;
    // table
    QString TexteReference;      // table: text of the reference column
};

enum class TTypeBande { Titre, EntetePage, PiedPage, Resume, Donnees, Entete, Pied };

struct TBande
{
    TTypeBande Type = TTypeBande::Donnees;
    QString Nom;
    double Hauteur = 0;
    bool NouvellePage = false;
    bool GarderEnsemble = false;
    bool Repeter = false;        // header repeated at the top of each new page
    int Lignes = 0;              // data band bound to no source: printed this many times
    bool Visible = true;
    TConditions VisibleSi;
    QString Hook;
    std::vector<TObjet> Objets;
    // data bands only
    std::unique_ptr<TBande> EnteteGroupe, PiedGroupe;
    std::unique_ptr<TBande> SousBande; // the data band nested in this one
};

struct TPageModele
{
    QSizeF Taille = QSizeF(210, 297); // as printed (landscape already applied)
    bool Paysage = false;
    double MargeGauche = 10, MargeHaut = 10, MargeDroite = 10, MargeBas = 10;
    int Colonnes = 1;
    double LargeurColonne = 0;        // 0: printable width / columns
    std::unique_ptr<TBande> Titre, EntetePage, PiedPage, Resume;
    std::unique_ptr<TBande> Maitre;    // the outermost data band
    bool UtiliseTotalPages = false;
};

class TModeleRapport
{
public:
    // Reads a template; `nom` names it in error messages (a resource or file name).
    static std::shared_ptr<const TModeleRapport> Charge(QIODevice &flux, const QString &nom);
    static std::shared_ptr<const TModeleRapport> ChargeFichier(const QString &chemin);

    QString Nom;
    std::vector<TPageModele> Pages;
    bool UtiliseTotalPages() const;
};

// Parses a visibleIf text ("Name=a|b & !Other").
TConditions LitConditions(const QString &texte);

} // namespace Rapport
