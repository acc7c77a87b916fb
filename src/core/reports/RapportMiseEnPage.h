#pragma once
// Lays a template out over its data into pages of positioned items (texts, rich
// texts, boxes, lines, pictures, bars), in two passes when a text names
// [TotalPages#]. The pages are then painted by the renderer on any device.
// Positions are millimetres from the page's top-left corner.
#include "core/reports/RapportDonnees.h"
#include "core/reports/RapportModele.h"

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QSet>
#include <functional>

class QTextDocument;

namespace Rapport {

enum class TTypeElement { Texte, Document, Rectangle, Ligne, Image, Barres };

struct TLigneTexte
{
    QString Texte;
    QPointF Origine; // left end of the base line (mm)
};

struct TElement
{
    TTypeElement Type = TTypeElement::Texte;
    QString Nom;                 // name of the template object it comes from
    QRectF Rect;                 // mm on the page (a line goes from topLeft to bottomRight)
    QString Texte;               // what it reads (plain text)
    QFont Police;                // sized in layout dots (Polices::PointsParPouce)
    QColor Couleur = Qt::black;
    QList<TLigneTexte> Lignes;   // Texte: its laid-out lines
    std::shared_ptr<QTextDocument> Document; // Document: rich text, laid out in dots
    QPointF OrigineDocument;     // mm, top-left of the document's text
    QColor Fond;                 // fill (invalid: none)
    QColor Degrade;              // gradient end colour (invalid: plain fill)
    bool DegradeVertical = false;
    QString Cadre;               // sides among "ltrb"
    double EpaisseurCadre = 0.2;
    QColor CouleurCadre = Qt::black;
    Qt::PenStyle Trait = Qt::SolidLine;
    QImage Image;
    QList<QRectF> Barres;        // mm
};

struct TPagePosee
{
    QSizeF Taille;               // mm, as printed
    bool Paysage = false;
    std::vector<TElement> Elements;
    // Tests: every text of the page in reading order.
    QStringList Textes() const;
};

struct TDocumentPose
{
    std::vector<TPagePosee> Pages;
    // Names the template and its hooks asked for that found nothing anywhere in
    // the document (they print empty), sorted: a misspelt field shows here.
    QStringList NomsInconnus;
};

// What a template's named C++ hook may read and change, instead of a script.
class TContexteHook
{
public:
    // The value of a field, as [nom] would print it.
    QString Valeur(const QString &nom) const;
    // A computed value ("MyModePaiement"), seen by every later [nom] of the document.
    void FixeValeur(const QString &nom, const QString &valeur);
    // Band hook: one of the band's objects for this print of the band (nullptr when absent).
    TObjet *Objet(const QString &nom);
    // Object hook: the object about to be laid out (a copy, free to change).
    TObjet *ObjetCourant = nullptr;
    // Band hook: false hides this print of the band.
    bool Visible = true;
    int Page = 0;

private:
    friend class TMiseEnPage;
    class TMiseEnPage *m_mep = nullptr;
    const TContexteValeur *m_ctx = nullptr;
    std::vector<TObjet> *m_objets = nullptr;
};

using THook = std::function<void(TContexteHook &)>;
using THooks = QHash<QString, THook>;

class TMiseEnPage
{
public:
    // The hooks are copied: a caller may pass a temporary or change its own table
    // afterwards. The template and the data are only referred to and must outlive
    // the layout.
    TMiseEnPage(const TModeleRapport &modele, const TDonneesRapport &donnees, THooks hooks = {});
    TDocumentPose Pose();

    // The small HTML subset of memos: b, i, u, br and font color are kept, every
    // other tag and stray ampersand becomes literal text.
    static QString HtmlSousEnsemble(const QString &texte);

private:
    friend class TContexteHook;
    struct TEtat;
    void PosePage(const TPageModele &page);
    void OuvrePage(const TContexteValeur &ctx);
    void FermePage();
    void NouvellePage(const TContexteValeur &ctx);
    void SautColonne(const TContexteValeur &ctx);
    void ImprimeDonnees(const TBande &bande, const TNoeudRapport *parent);
    void ImprimeEnregistrement(const TBande &bande, const TContexteValeur &ctx);
    void ImprimeCorps(const TBande &bande, const TContexteValeur &ctx);
    bool ImprimeBande(const TBande &bande, const TContexteValeur &ctx, bool pleineLargeur = false);
    double PoseObjets(const TBande &bande, const std::vector<TObjet> &objets, const TContexteValeur &ctx,
                      std::vector<TElement> &sortie);
    double PoseObjet(const TObjet &o, const TContexteValeur &ctx, std::vector<TElement> &sortie);
    double PoseTexte(const QString &texte, bool html, const TStyle &style, const QRectF &rect, bool etirer,
                     const QString &nom, std::vector<TElement> &sortie);
    QString Substitue(const QString &texte, const TContexteValeur &ctx, bool html, const QStringList &balisage) const;
    QString ValeurChamp(const QString &nom, const TContexteValeur &ctx) const;
    bool Verifie(const TConditions &conditions, const TContexteValeur &ctx) const;
    TStyle StyleSurligne(const TStyle &base, const QList<TSurlignage> &surlignages, const TContexteValeur &ctx) const;

    const TModeleRapport &m_modele;
    const TDonneesRapport &m_donnees;
    const THooks m_hooks;
    QDateTime m_maintenant;
    int m_totalPages = 0;
    mutable bool m_totalDemande = false; // the pass printed the page count somewhere

    // State of the pass.
    TDocumentPose m_doc;
    const TPageModele *m_page = nullptr;
    bool m_pageOuverte = false;
    bool m_premierePageModele = true;
    double m_y = 0, m_yHautColonnes = 0, m_yBas = 0;
    int m_colonne = 0;
    bool m_colonneVide = true, m_contenuSurPage = false;
    TContexteValeur m_dernierCtx;
    QHash<QString, QString> m_calcules; // keyed by the case-folded name
    // Names asked that found a value at least once, and those that did not
    // (case-folded → as first written).
    mutable QSet<QString> m_nomsTrouves;
    mutable QHash<QString, QString> m_nomsSansValeur;
    const QHash<QString, QString> *m_calculesNouvellePage = nullptr; // a band moving on: its values for the new page
    QList<QPair<const TBande *, TContexteValeur>> m_entetesRepetes;
};

// Folder of the installation's pictures (school logos) named by templates.
QString DossierImages();

} // namespace Rapport
