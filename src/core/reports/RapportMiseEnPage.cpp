/*
 * Lays a template and its data out into pages of positioned elements, in millimetres, with text
 * measured in points. Pose runs the template pages once, or twice when the page count is asked
 * for; PosePage opens a page, walks the bands through ImprimeDonnees and closes it. ImprimeBande
 * is where the paths meet: it runs the hook, has PoseObjets build the elements relative to the
 * band, breaks the column or page if they do not fit, then shifts them into place. The members
 * m_y, m_colonne, m_colonneVide and m_calcules carry the state from band to band, so the order of
 * these steps matters.
 */
#include "core/reports/RapportMiseEnPage.h"

#include "core/reports/RapportCodeBarre.h"
#include "core/reports/RapportPolices.h"
#include "core/platform/ConfigInstallation.h"
#include "core/platform/Horloge.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextLayout>
#include <QtDebug>
#include <algorithm>
#include <cmath>

namespace Rapport {

namespace {

constexpr double MmParPouce = 25.4;
// Slack in millimetres for comparing positions, so that rounding in the unit conversions does not
// push a band that just fits to the next page.
constexpr double Epsilon = 0.01;

double VersPoints(double mm) { return mm * Polices::PointsParPouce / MmParPouce; }
double VersMm(double points) { return points * MmParPouce / Polices::PointsParPouce; }
// Table mode: grid widths are screen pixels.
double PixelsVersMm(double px) { return px * MmParPouce / 96.0; }

// Rich texts are laid out for a device of the layout's resolution, so that point
// sizes written in a template's HTML mean the same on every printer and screen.
QPaintDevice *PeripheriqueReference()
{
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        // An inch is 0.0254 m, and QImage takes its resolution in dots per metre, as a whole
        // number.
        const int dpm = int(std::lround(Polices::PointsParPouce / 0.0254));
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return &image;
}

QImage ChargeImage(const QString &chemin)
{
    // The cache lasts as long as the process and also keeps the null image of a missing or
    // unreadable file, so a picture added or replaced later is not seen until a restart.
    static QHash<QString, QImage> cache;
    auto it = cache.constFind(chemin);
    if (it != cache.constEnd())
        return *it;
    QImage image;
    if (!chemin.isEmpty() && QFileInfo::exists(chemin))
        image.load(chemin);
    cache.insert(chemin, image);
    return image;
}

const QRegularExpression &ExpressionChamp()
{
    // A name starts with a letter or an underscore and may go on with digits and #. "[Page#]" is a
    // field, while "[12]" and "[a b]" stay in the text as written.
    static const QRegularExpression re(QStringLiteral("\\[([\\p{L}_][\\p{L}\\p{N}_#]*)\\]"));
    return re;
}

// The name of the object is not set here; callers that need it fill Nom in afterwards.
TElement ElementCadre(const TStyle &s, const QRectF &r)
{
    TElement e;
    e.Type = TTypeElement::Rectangle;
    e.Rect = r;
    e.Fond = s.Fond;
    e.Cadre = s.Cadre;
    e.EpaisseurCadre = s.EpaisseurCadre;
    e.CouleurCadre = s.CouleurCadre;
    return e;
}

void DecaleElement(TElement &e, double dx, double dy)
{
    // All coordinates of an element are absolute, so the lines, the bars and the document origin
    // must move with the rectangle or the content would leave its box.
    e.Rect.translate(dx, dy);
    e.OrigineDocument += QPointF(dx, dy);
    for (TLigneTexte &l : e.Lignes)
        l.Origine += QPointF(dx, dy);
    for (QRectF &b : e.Barres)
        b.translate(dx, dy);
}

void Decale(std::vector<TElement> &elements, size_t depuis, double dx, double dy)
{
    for (size_t i = depuis; i < elements.size(); ++i)
        DecaleElement(elements[i], dx, dy);
}

} // namespace

// Without a configured folder, pictures are looked for in "images" beside the installation's
// configuration file.
QString DossierImages()
{
    const QString configure = ConfigInstallation::Valeur(QStringLiteral("Rapports/Images"));
    if (!configure.isEmpty())
        return configure;
    return QFileInfo(ConfigInstallation::CheminFichier()).absolutePath() + QStringLiteral("/images");
}

// Barcodes are left out, although their elements carry the encoded data in Texte.
QStringList TPagePosee::Textes() const
{
    QStringList textes;
    for (const TElement &e : Elements)
        if ((e.Type == TTypeElement::Texte || e.Type == TTypeElement::Document) && !e.Texte.isEmpty())
            textes.append(e.Texte);
    return textes;
}

// ---------------------------------------------------------------------------
// Hooks

QString TContexteHook::Valeur(const QString &nom) const { return m_mep->ValeurChamp(nom, *m_ctx); }

// The key is case-folded as in ValeurChamp, which reads these values before the data. An empty
// value counts as set too and hides a field of the same name. The values last until Pose starts
// its next pass, unless a layout step puts earlier ones back.
void TContexteHook::FixeValeur(const QString &nom, const QString &valeur)
{
    m_mep->m_calcules.insert(nom.toCaseFolded(), valeur);
}

// The name must match exactly, case included. For a band hook the object belongs to a copy made
// for the current record, so changes do not reach the template and the pointer must not be kept
// after the hook returns.
TObjet *TContexteHook::Objet(const QString &nom)
{
    if (!m_objets)
        return nullptr;
    for (TObjet &o : *m_objets)
        if (o.Nom == nom)
            return &o;
    return nullptr;
}

// ---------------------------------------------------------------------------

TMiseEnPage::TMiseEnPage(const TModeleRapport &modele, const TDonneesRapport &donnees, THooks hooks)
    : m_modele(modele), m_donnees(donnees), m_hooks(std::move(hooks))
{
    Polices::Initialise();
}

TDocumentPose TMiseEnPage::Pose()
{
    // The clock is read once, so that [Date] and [Time] agree on all pages and in both passes.
    m_maintenant = Horloge::Maintenant();
    bool deuxPasses = m_modele.UtiliseTotalPages();
    // Starting at 0 gives two passes and starting at 1 gives one. Each pass begins from a blank
    // document and cleared hook values, but m_totalPages survives, which is how the second pass
    // knows the count. Hooks are called again in the second pass.
    for (int passe = deuxPasses ? 0 : 1; passe < 2; ++passe) {
        m_totalDemande = false;
        m_doc = TDocumentPose();
        m_calcules.clear();
        m_entetesRepetes.clear();
        m_dernierCtx = TContexteValeur();
        for (const TPageModele &p : m_modele.Pages)
            PosePage(p);
        m_totalPages = int(m_doc.Pages.size());
        // A hook or a spelling the template scan does not see asked for the page
        // count: lay out again now that it is known.
        if (!deuxPasses && m_totalDemande) {
            // The loop's increment turns this 0 into 1, so one more pass follows. As deuxPasses is
            // now true, it cannot be asked for again.
            deuxPasses = true;
            passe = 0;
        }
    }
    // A field is reported when it had no value in any place it was used; one record with a value
    // is enough to clear it. The list shows the spelling met first.
    for (auto it = m_nomsSansValeur.cbegin(); it != m_nomsSansValeur.cend(); ++it)
        if (!m_nomsTrouves.contains(it.key()))
            m_doc.NomsInconnus.append(it.value());
    m_doc.NomsInconnus.sort(Qt::CaseInsensitive);
    return std::move(m_doc);
}

// A page is opened and closed even when there are no records, so its header, title, summary and
// footer still print.
void TMiseEnPage::PosePage(const TPageModele &page)
{
    m_page = &page;
    m_premierePageModele = true;
    TContexteValeur premier;
    if (page.Maitre && page.Maitre->Nom == QLatin1String("MasterData1") && m_donnees.Arbre().NombreRacines() > 0)
        premier.Noeud = m_donnees.Arbre().Racine(0), premier.Ligne = 1;
    // Header, title and footer have no record of their own and borrow one. Starting from the first
    // root gives the footer and the summary a context even if no data band prints.
    m_dernierCtx = premier;
    OuvrePage(premier);
    if (page.Titre)
        ImprimeBande(*page.Titre, premier, true);
    // On this first page the columns start below the title; later pages set their own top in
    // OuvrePage.
    m_yHautColonnes = m_y;
    if (page.Maitre)
        ImprimeDonnees(*page.Maitre, nullptr);
    if (page.Resume)
        ImprimeBande(*page.Resume, m_dernierCtx);
    FermePage();
}

void TMiseEnPage::OuvrePage(const TContexteValeur &ctx)
{
    TPagePosee p;
    p.Taille = m_page->Taille;
    p.Paysage = m_page->Paysage;
    m_doc.Pages.push_back(std::move(p));
    m_pageOuverte = true;
    m_colonne = 0;
    m_y = m_page->MargeHaut;
    // The footer's room is reserved from its nominal height. With a page of 297, a bottom margin
    // of 10 and a footer of 15, bands may go down to 272.
    m_yBas = m_page->Taille.height() - m_page->MargeBas - (m_page->PiedPage ? m_page->PiedPage->Hauteur : 0);
    m_colonneVide = true;
    m_contenuSurPage = false;
    if (m_page->EntetePage)
        ImprimeBande(*m_page->EntetePage, ctx, true);
    // Taken before the repeated headers, because SautColonne prints them again at the top of each
    // further column.
    m_yHautColonnes = m_y;
    const auto entetes = m_entetesRepetes;
    for (const auto &[bande, c] : entetes)
        ImprimeBande(*bande, c);
    // The repeated headers have just marked the column as used. Resetting the flag lets a record
    // too tall for the page print here instead of asking for yet another page.
    m_colonneVide = true;
}

void TMiseEnPage::FermePage()
{
    if (!m_pageOuverte)
        return;
    if (m_page->PiedPage) {
        // The footer is placed from the bottom edge, wherever the records stopped, and takes the
        // last data record printed. Being full width, it skips the fit test and so cannot open a
        // page itself.
        m_y = m_page->Taille.height() - m_page->MargeBas - m_page->PiedPage->Hauteur;
        m_colonne = 0;
        ImprimeBande(*m_page->PiedPage, m_dernierCtx, true);
    }
    m_pageOuverte = false;
}

void TMiseEnPage::NouvellePage(const TContexteValeur &ctx)
{
    FermePage();
    // The swap sits between closing and opening on purpose: the old footer still shows the values
    // of its own records, and the new header already shows those of the record that moved.
    // Clearing the pointer tells ImprimeBande that the swap was done.
    if (m_calculesNouvellePage) {
        m_calcules = *m_calculesNouvellePage;
        m_calculesNouvellePage = nullptr;
    }
    OuvrePage(ctx);
}

void TMiseEnPage::SautColonne(const TContexteValeur &ctx)
{
    // With two columns, column 0 moves on to column 1; from column 1 the test 2 < 2 fails and a
    // new page is opened, which starts again at column 0.
    if (m_colonne + 1 < m_page->Colonnes) {
        ++m_colonne;
        m_y = m_yHautColonnes;
        const auto entetes = m_entetesRepetes;
        for (const auto &[bande, c] : entetes)
            ImprimeBande(*bande, c);
        m_colonneVide = true;
        return;
    }
    NouvellePage(ctx);
}

void TMiseEnPage::ImprimeDonnees(const TBande &bande, const TNoeudRapport *parent)
{
    // The records of a band: the roots for the master band, the children of the
    // master record for the detail band, the children of the detail record (or of
    // the master record's first child) for the sub-detail band.
    std::vector<const TNoeudRapport *> enregistrements;
    const TArbreRapport &arbre = m_donnees.Arbre();
    auto enfants = [&](const TNoeudRapport *n) {
        if (n)
            for (int i = 0; i < n->NombreEnfants(); ++i)
                enregistrements.push_back(n->Enfant(i));
    };
    if (bande.Nom == QLatin1String("MasterData1")) {
        for (int i = 0; i < arbre.NombreRacines(); ++i)
            enregistrements.push_back(arbre.Racine(i));
    } else if (bande.Nom == QLatin1String("DetailData1")) {
        if (parent && parent->Niveau() == 0)
            enfants(parent);
    } else if (bande.Nom == QLatin1String("SubdetailData1")) {
        // A sub-detail band hung straight under the master band takes the children of the first
        // detail.
        if (parent && parent->Niveau() == 1)
            enfants(parent);
        else if (parent && parent->Niveau() == 0)
            enfants(parent->PremierEnfant());
    } else {
        // A band with another name is not tied to the tree: it prints Lignes times, with the
        // parent record as its context.
        for (int i = 0; i < bande.Lignes; ++i)
            enregistrements.push_back(parent);
    }
    if (enregistrements.empty())
        return;

    bool empile = false;
    // Declared outside the loop so that the group footer prints with the last record and its
    // number.
    TContexteValeur ctx;
    for (size_t i = 0; i < enregistrements.size(); ++i) {
        ctx.Noeud = enregistrements[i];
        ctx.Ligne = int(i) + 1;
        if (i == 0 && bande.EnteteGroupe) {
            ImprimeBande(*bande.EnteteGroupe, ctx);
            if (bande.EnteteGroupe->Repeter) {
                // The header is added to the list after it has printed. Were it added before, a
                // page break caused by the header itself would print it twice.
                m_entetesRepetes.append({bande.EnteteGroupe.get(), ctx});
                empile = true;
            }
        }
        ImprimeEnregistrement(bande, ctx);
    }
    if (bande.PiedGroupe)
        ImprimeBande(*bande.PiedGroupe, ctx);
    // Nested bands add and remove their headers in strict order, so the last entry is the one
    // added by this call.
    if (empile)
        m_entetesRepetes.removeLast();
}

// The record and its details are first laid out as a trial. If that reaches another page or
// column, the trial is undone and run again from a fresh column. A record already at the top of a
// column is printed directly, as moving it would gain no room.
void TMiseEnPage::ImprimeEnregistrement(const TBande &bande, const TContexteValeur &ctx)
{
    if (bande.NouvellePage && m_contenuSurPage)
        NouvellePage(ctx);
    if (!bande.GarderEnsemble || m_colonneVide) {
        ImprimeCorps(bande, ctx);
        return;
    }
    // Keep together: when the record and its details spill over, start them again
    // on a fresh column or page.
    const size_t pages = m_doc.Pages.size();
    const size_t elements = m_doc.Pages.back().Elements.size();
    const double y = m_y;
    const int colonne = m_colonne;
    const bool contenu = m_contenuSurPage, vide = m_colonneVide;
    const auto calcules = m_calcules;
    const auto dernier = m_dernierCtx;
    const auto entetes = m_entetesRepetes;
    ImprimeCorps(bande, ctx);
    if (m_doc.Pages.size() == pages && m_colonne == colonne)
        return;
    // Cutting the pages and the last page's elements back to their earlier counts also removes the
    // footer that the trial drew when it closed the page.
    m_doc.Pages.resize(pages);
    m_doc.Pages.back().Elements.resize(elements);
    m_y = y, m_colonne = colonne, m_contenuSurPage = contenu, m_colonneVide = vide;
    // The second run calls the hooks again, so the values they compute must go back first or a
    // running total would count this record twice.
    m_calcules = calcules, m_dernierCtx = dernier, m_entetesRepetes = entetes;
    // The trial may have closed this page. It has to count as open again, or FermePage would
    // return at once and leave it without a footer.
    m_pageOuverte = true;
    SautColonne(ctx);
    // No check follows this run: a record longer than a whole page simply breaks where it must.
    ImprimeCorps(bande, ctx);
}

void TMiseEnPage::ImprimeCorps(const TBande &bande, const TContexteValeur &ctx)
{
    // The result is ignored, so the details still print when the record's own band is hidden.
    ImprimeBande(bande, ctx);
    if (bande.SousBande)
        ImprimeDonnees(*bande.SousBande, ctx.Noeud);
}

// Returns false, and uses no height, when the band's conditions or its hook hide it. With
// pleineLargeur the band starts at the left margin whatever the column and does not cause a break.
bool TMiseEnPage::ImprimeBande(const TBande &bande, const TContexteValeur &ctx, bool pleineLargeur)
{
    if (!bande.Visible || !Verifie(bande.VisibleSi, ctx))
        return false;
    const std::vector<TObjet> *objets = &bande.Objets;
    std::vector<TObjet> copie;
    // What the hooks compute for this record belongs to the page it lands on: a page
    // closed because the band does not fit keeps the values of its own records.
    const QHash<QString, QString> calculesAvant = m_calcules;
    if (!bande.Hook.isEmpty()) {
        auto it = m_hooks.constFind(bande.Hook);
        if (it == m_hooks.constEnd()) {
            qWarning("Rapport %s : le calcul \"%s\" n'existe pas", qPrintable(m_modele.Nom), qPrintable(bande.Hook));
        } else {
            // Hooks change a copy, so that what they do to an object for one record does not carry
            // over to the next.
            copie = bande.Objets;
            TContexteHook h;
            h.m_mep = this;
            h.m_ctx = &ctx;
            h.m_objets = &copie;
            h.Page = int(m_doc.Pages.size());
            (*it)(h);
            // Values the hook has set stay in m_calcules even when it hides the band, so a hook
            // can add up records without printing them.
            if (!h.Visible)
                return false;
            objets = &copie;
        }
    }
    // The objects are laid out before the place is known, since the height decides whether the
    // band fits. Their positions are relative to the band until Decale moves them.
    std::vector<TElement> elements;
    const double hauteur = PoseObjets(bande, *objets, ctx, elements);
    const bool donnees = bande.Type == TTypeBande::Donnees || bande.Type == TTypeBande::Entete
                         || bande.Type == TTypeBande::Pied || bande.Type == TTypeBande::Resume
                         || bande.Type == TTypeBande::Titre;
    // With m_yBas at 272 and m_y at 260, a band of 12 fits and one of 13 breaks. In an empty
    // column the band prints whatever its height, which keeps an oversized band from breaking
    // without end.
    if (!pleineLargeur && m_y + hauteur > m_yBas + Epsilon && !m_colonneVide) {
        // Qt's containers share their data until one of them is written to. If the two still share
        // it, no hook has set a value and there is nothing to hold back from the old page.
        if (m_calcules.isSharedWith(calculesAvant)) {
            SautColonne(ctx);
        } else {
            const QHash<QString, QString> calculesApres = m_calcules;
            // The earlier values are put back while the old page closes; the new ones wait behind
            // m_calculesNouvellePage for NouvellePage to take over. The pointer refers to a local,
            // so it must be null again before this block ends.
            m_calcules = calculesAvant;
            m_calculesNouvellePage = &calculesApres;
            SautColonne(ctx);
            if (m_calculesNouvellePage) // a new column of the same page
                m_calcules = calculesApres;
            m_calculesNouvellePage = nullptr;
        }
    }
    double x = m_page->MargeGauche;
    if (!pleineLargeur) {
        // Without a set column width the columns share the space between the margins. A page of
        // 210 with margins of 10 and two columns gives 95 each, so the second starts at 105.
        const double largeur = m_page->LargeurColonne > 0
                                   ? m_page->LargeurColonne
                                   : (m_page->Taille.width() - m_page->MargeGauche - m_page->MargeDroite) / m_page->Colonnes;
        x += m_colonne * largeur;
    }
    Decale(elements, 0, x, m_y);
    auto &page = m_doc.Pages.back().Elements;
    page.insert(page.end(), std::make_move_iterator(elements.begin()), std::make_move_iterator(elements.end()));
    m_y += hauteur;
    // A title leaves the column counted as empty, so a first record too tall to fit below it is
    // not sent to a new page. Page headers and footers printed through their own band types do not
    // count as content either.
    if (donnees && bande.Type != TTypeBande::Titre) {
        m_colonneVide = false;
        m_contenuSurPage = true;
        if (bande.Type == TTypeBande::Donnees)
            m_dernierCtx = ctx;
    }
    return true;
}

// Each object is laid out at its template position first; the shifts come afterwards, when all
// growths are known. Returns the height the band needs, which is at least its nominal height.
double TMiseEnPage::PoseObjets(const TBande &bande, const std::vector<TObjet> &objets, const TContexteValeur &ctx,
                               std::vector<TElement> &sortie)
{
    // Objects lying below a stretched object move down by its growth (chains add up).
    struct TPose
    {
        const TObjet *Objet;
        // Index of the object's first element in the output. Its elements run up to the Debut of
        // the next entry, or to the end for the last one.
        size_t Debut;
        double Croissance = 0, Decalage = 0;
    };
    std::vector<TPose> poses;
    poses.reserve(objets.size());
    std::vector<TObjet> modifies;
    // The poses keep pointers into this vector. At most one copy is added per object, so with this
    // reserve it does not reallocate and the pointers stay good.
    modifies.reserve(objets.size());
    for (const TObjet &source : objets) {
        const TObjet *o = &source;
        if (!o->Visible || !Verifie(o->VisibleSi, ctx))
            continue;
        if (!o->Hook.isEmpty()) {
            auto it = m_hooks.constFind(o->Hook);
            if (it == m_hooks.constEnd()) {
                qWarning("Rapport %s : le calcul \"%s\" n'existe pas", qPrintable(m_modele.Nom), qPrintable(o->Hook));
            } else {
                modifies.push_back(source);
                TContexteHook h;
                h.m_mep = this;
                h.m_ctx = &ctx;
                h.ObjetCourant = &modifies.back();
                h.Page = int(m_doc.Pages.size());
                (*it)(h);
                o = &modifies.back();
                if (!o->Visible)
                    continue;
            }
        }
        TPose p{o, sortie.size()};
        const double h = PoseObjet(*o, ctx, sortie);
        p.Croissance = std::max(0.0, h - o->Rect.height());
        poses.push_back(p);
    }
    double hauteur = bande.Hauteur;
    bool etire = false;
    for (const TPose &p : poses)
        etire = etire || p.Croissance > Epsilon;
    if (etire) {
        std::vector<size_t> ordre(poses.size());
        for (size_t i = 0; i < ordre.size(); ++i)
            ordre[i] = i;
        // Going from top to bottom means that the shift of each object above is final before it is
        // used for those below.
        std::stable_sort(ordre.begin(), ordre.end(),
                         [&](size_t a, size_t b) { return poses[a].Objet->Rect.top() < poses[b].Objet->Rect.top(); });
        for (size_t a = 0; a < ordre.size(); ++a) {
            TPose &pa = poses[ordre[a]];
            const QRectF ra = pa.Objet->Rect.normalized();
            for (size_t b = 0; b < a; ++b) {
                const TPose &pb = poses[ordre[b]];
                const QRectF rb = pb.Objet->Rect.normalized();
                const bool dessous = ra.top() >= rb.bottom() - Epsilon;
                const bool chevauche = ra.left() < rb.right() - Epsilon && rb.left() < ra.right() - Epsilon;
                // The largest push wins rather than the sum of all. If A grows by 5, B below it
                // moves by 5; if B also grows by 3, C below both moves by 8. An object beside a
                // stretched one does not overlap it in width and stays put.
                if (dessous && chevauche && pb.Croissance + pb.Decalage > pa.Decalage)
                    pa.Decalage = pb.Croissance + pb.Decalage;
            }
        }
        for (size_t i = 0; i < poses.size(); ++i) {
            const size_t fin = i + 1 < poses.size() ? poses[i + 1].Debut : sortie.size();
            if (poses[i].Decalage > 0)
                for (size_t e = poses[i].Debut; e < fin; ++e)
                    DecaleElement(sortie[e], 0, poses[i].Decalage);
        }
    }
    // This also runs when nothing was stretched, so an object reaching below the nominal height
    // makes the band taller.
    for (const TPose &p : poses)
        hauteur = std::max(hauteur, p.Objet->Rect.normalized().bottom() + p.Croissance + p.Decalage);
    return hauteur;
}

TStyle TMiseEnPage::StyleSurligne(const TStyle &base, const QList<TSurlignage> &surlignages,
                                  const TContexteValeur &ctx) const
{
    TStyle s = base;
    // Highlights apply in list order, and a later match overrides an earlier one property by
    // property. An invalid colour or a negative Gras leaves that property alone.
    for (const TSurlignage &h : surlignages) {
        if (!Verifie(h.Si, ctx))
            continue;
        if (h.Fond.isValid())
            s.Fond = h.Fond;
        if (h.Couleur.isValid())
            s.Couleur = h.Couleur;
        if (h.Gras >= 0)
            s.Gras = h.Gras == 1;
    }
    return s;
}

// Appends the object's elements, in band coordinates, and returns the height it takes. PoseObjets
// compares that height with the template's to find the growth, so types that cannot stretch return
// their own height.
double TMiseEnPage::PoseObjet(const TObjet &o, const TContexteValeur &ctx, std::vector<TElement> &sortie)
{
    switch (o.Type) {
    case TTypeObjet::Texte: {
        const TStyle s = o.Surlignages.isEmpty() ? o.Style : StyleSurligne(o.Style, o.Surlignages, ctx);
        return PoseTexte(Substitue(o.Texte, ctx, o.Html, o.Balisage), o.Html, s, o.Rect, o.Etirer, o.Nom, sortie);
    }
    case TTypeObjet::TexteRiche: {
        // A letter: the template's own HTML, its fields escaped.
        const QString html = Substitue(o.Texte, ctx, true, o.Balisage);
        const QRectF interieur = o.Rect.adjusted(o.Style.Marge, o.Style.Marge, -o.Style.Marge, -o.Style.Marge);
        auto doc = std::make_shared<QTextDocument>();
        // Ties the measurements to the layout's resolution instead of the screen's, which the
        // conversion through VersMm relies on.
        doc->documentLayout()->setPaintDevice(PeripheriqueReference());
        doc->setDocumentMargin(0);
        doc->setDefaultFont(Polices::Police(o.Style.Police, o.Style.Taille, o.Style.Gras, o.Style.Italique, o.Style.Souligne));
        doc->setHtml(html);
        doc->setTextWidth(VersPoints(interieur.width()));
        const double h = VersMm(doc->size().height()) + 2 * o.Style.Marge;
        // Without Etirer the frame keeps its template height even if the letter is longer.
        const QRectF cadre(o.Rect.topLeft(), QSizeF(o.Rect.width(), o.Etirer ? std::max(h, o.Rect.height()) : o.Rect.height()));
        if (o.Style.Fond.isValid() || !o.Style.Cadre.isEmpty()) {
            sortie.push_back(ElementCadre(o.Style, cadre));
            sortie.back().Nom = o.Nom;
        }
        TElement e;
        e.Rect = cadre;
        e.Type = TTypeElement::Document;
        e.Nom = o.Nom;
        e.Texte = doc->toPlainText();
        e.Document = doc;
        e.OrigineDocument = interieur.topLeft();
        sortie.push_back(std::move(e));
        return o.Etirer ? std::max(h, o.Rect.height()) : o.Rect.height();
    }
    case TTypeObjet::Image: {
        QString fichier = Substitue(o.Fichier, ctx, false, {});
        // Names starting with a colon are Qt resources and are left as they are, as are absolute
        // paths.
        if (!fichier.isEmpty() && QFileInfo(fichier).isRelative() && !fichier.startsWith(QLatin1Char(':')))
            fichier = DossierImages() + QLatin1Char('/') + fichier;
        const QImage image = ChargeImage(fichier);
        if (!image.isNull()) {
            // The picture keeps its proportions and is centred: 400 by 200 pixels in a 30 by 30
            // frame become 30 by 15, starting 7.5 below the top. A missing picture adds no element
            // but keeps its height.
            QSizeF taille = QSizeF(image.size()).scaled(o.Rect.size(), Qt::KeepAspectRatio);
            TElement e;
            e.Type = TTypeElement::Image;
            e.Nom = o.Nom;
            e.Rect = QRectF(o.Rect.center() - QPointF(taille.width() / 2, taille.height() / 2), taille);
            e.Image = image;
            sortie.push_back(std::move(e));
        }
        return o.Rect.height();
    }
    case TTypeObjet::Ligne: {
        TElement e;
        e.Type = TTypeElement::Ligne;
        e.Nom = o.Nom;
        e.Rect = o.Rect;
        e.EpaisseurCadre = o.Style.EpaisseurCadre;
        e.CouleurCadre = o.Style.CouleurCadre;
        e.Trait = o.Trait;
        sortie.push_back(std::move(e));
        return std::max(o.Rect.top(), o.Rect.bottom()) - o.Rect.normalized().top();
    }
    case TTypeObjet::Rectangle: {
        TElement e = ElementCadre(o.Style, o.Rect);
        e.Nom = o.Nom;
        e.Degrade = o.Degrade;
        e.DegradeVertical = o.DegradeVertical;
        sortie.push_back(std::move(e));
        return o.Rect.height();
    }
    case TTypeObjet::CaseACocher: {
        TStyle s = o.Style;
        if (s.Cadre.isEmpty())
            s.Cadre = QStringLiteral("ltrb");
        TElement e = ElementCadre(s, o.Rect);
        e.Nom = o.Nom;
        sortie.push_back(e);
        // Verifie accepts an empty list, so the emptiness test is needed to leave a box without
        // conditions unticked.
        if (!o.Coche.isEmpty() && Verifie(o.Coche, ctx)) {
            const QRectF r = o.Rect.adjusted(o.Rect.width() * 0.2, o.Rect.height() * 0.2, -o.Rect.width() * 0.2, -o.Rect.height() * 0.2);
            // A line runs from the rectangle's first corner to its second. The second rectangle
            // has a negative height and must not be normalised, or both strokes would fall on the
            // same diagonal.
            for (const QRectF &diag : {r, QRectF(r.bottomLeft(), r.topRight())}) {
                TElement x;
                x.Type = TTypeElement::Ligne;
                x.Nom = o.Nom;
                x.Rect = diag;
                x.EpaisseurCadre = std::max(0.3, s.EpaisseurCadre);
                x.CouleurCadre = s.Couleur;
                sortie.push_back(std::move(x));
            }
        }
        return o.Rect.height();
    }
    case TTypeObjet::Cases: {
        const QString texte = o.Champ.isEmpty() ? Substitue(o.Texte, ctx, false, {}) : QString();
        TStyle s = o.Style;
        s.RetourLigne = false;
        for (int i = 0; i < o.NombreCases; ++i) {
            // The boxes take either the successive characters of one text or the first character
            // of numbered fields: with Champ "Nr" the first box reads "Nr1". A box with no value
            // still gets its frame.
            const QString valeur = o.Champ.isEmpty() ? texte.mid(i, 1) : ValeurChamp(o.Champ + QString::number(i + 1), ctx).left(1);
            // With boxes 5 wide and a gap of 1, the third box starts 12 to the right of the first.
            const QRectF r(o.Rect.left() + i * (o.LargeurCase + o.Espace), o.Rect.top(), o.LargeurCase, o.Rect.height());
            PoseTexte(valeur.trimmed(), false, s, r, false, o.Nom, sortie);
        }
        return o.Rect.height();
    }
    case TTypeObjet::Grille: {
        double y = o.Rect.top();
        for (int l = 0; l < o.Cellules.size(); ++l) {
            const auto &ligne = o.Cellules[l];
            // A row grows with its tallest cell.
            double hauteur = o.HauteursLignes.value(l, 5);
            std::vector<TElement> cellules;
            std::vector<std::pair<size_t, double>> cadres; // element index of each cell's box
            double x = o.Rect.left();
            for (int c = 0; c < ligne.size(); ++c) {
                const TCellule &cell = ligne[c];
                const double largeur = o.LargeursColonnes.value(c);
                const TStyle s = cell.Surlignages.isEmpty() ? cell.Style : StyleSurligne(cell.Style, cell.Surlignages, ctx);
                // Place of the cell's box if it has one. For a cell without frame or fill this
                // index holds its text, which is why the type is tested below before the height is
                // changed.
                const size_t debut = cellules.size();
                const double h = PoseTexte(Substitue(cell.Texte, ctx, cell.Html, cell.Balisage), cell.Html, s,
                                           QRectF(x, y, largeur, hauteur), true, o.Nom, cellules);
                cadres.push_back({debut, h});
                hauteur = std::max(hauteur, h);
                x += largeur;
            }
            // The row's height is known once its last cell is laid out, so the boxes are brought
            // to the same height in a second step.
            for (auto &[index, h] : cadres)
                if (index < cellules.size() && cellules[index].Type == TTypeElement::Rectangle)
                    cellules[index].Rect.setHeight(hauteur);
            sortie.insert(sortie.end(), std::make_move_iterator(cellules.begin()), std::make_move_iterator(cellules.end()));
            y += hauteur;
        }
        return y - o.Rect.top();
    }
    case TTypeObjet::CodeBarre: {
        const QString donnees = Substitue(o.Texte, ctx, false, {}).trimmed();
        if (donnees.isEmpty())
            return o.Rect.height();
        const CodeBarre::TSymbole sym = CodeBarre::Encode(o.Symbologie, donnees);
        // A symbol that cannot be encoded prints its reason in red in the same place, so that the
        // fault shows on paper and the rest of the document still comes out.
        if (!sym.Valide) {
            TStyle s = o.Style;
            s.Couleur = Qt::red;
            s.Taille = std::min(s.Taille, 7.0);
            PoseTexte(QStringLiteral("Code à barres impossible : ") + sym.Erreur, false, s, o.Rect, false, o.Nom, sortie);
            return o.Rect.height();
        }
        double hauteurTexte = 0;
        TStyle s = o.Style;
        if (o.TexteLisible) {
            const QFont f = Polices::Police(s.Police, s.Taille, s.Gras, s.Italique, false);
            hauteurTexte = VersMm(QFontMetricsF(f).height()) + 0.5;
        }
        // The symbol's width includes its quiet zones, so the bars stay inside the frame. With 100
        // modules in 50 mm, a module is 0.5 mm.
        const double module = o.Rect.width() / sym.Largeur;
        const double hauteurBarres = std::max(1.0, o.Rect.height() - hauteurTexte);
        TElement e;
        e.Type = TTypeElement::Barres;
        e.Nom = o.Nom;
        e.Rect = QRectF(o.Rect.topLeft(), QSizeF(o.Rect.width(), hauteurBarres));
        e.Couleur = s.Couleur;
        e.Texte = donnees;
        // Bar tops and heights are divided by the symbol's height first, so it fills the space
        // left above the text whatever its own proportions.
        for (const QRectF &b : sym.Barres)
            e.Barres.append(QRectF(o.Rect.left() + b.left() * module, o.Rect.top() + b.top() / sym.Hauteur * hauteurBarres,
                                   b.width() * module, b.height() / sym.Hauteur * hauteurBarres));
        sortie.push_back(std::move(e));
        if (o.TexteLisible) {
            s.Alignement = Qt::AlignHCenter | Qt::AlignTop;
            // Frame, fill and margin are removed because the strip under the bars was measured for
            // the bare line of text.
            s.Cadre.clear();
            s.Fond = QColor();
            s.Marge = 0;
            PoseTexte(sym.TexteLisible, false, s, QRectF(o.Rect.left(), o.Rect.top() + hauteurBarres, o.Rect.width(), hauteurTexte),
                      false, o.Nom, sortie);
        }
        return o.Rect.height();
    }
    case TTypeObjet::Table: {
        // One cell for the reference column, then one per further column of the grid,
        // with the grid's widths scaled down when they do not fit the page.
        const int n = m_donnees.NombreColonnes();
        if (n == 0)
            return o.Rect.height();
        QList<double> largeurs;
        double total = 0;
        for (int c = 0; c < n; ++c) {
            // A column hidden in the list has no width: it is left out.
            largeurs.append(PixelsVersMm(std::max(0, m_donnees.ColonneA(c).Largeur)));
            total += largeurs.back();
        }
        const double disponible = (m_page->LargeurColonne > 0 ? m_page->LargeurColonne
                                                                : (m_page->Taille.width() - m_page->MargeGauche - m_page->MargeDroite) / m_page->Colonnes)
                                  - o.Rect.left();
        // Columns are narrowed in proportion but not widened: 250 mm of columns in 200 mm of room
        // are scaled by 0.8, and 150 mm keep their size.
        const double echelle = total > disponible && total > 0 ? disponible / total : 1.0;
        std::vector<TElement> cellules;
        std::vector<size_t> cadres;
        double x = o.Rect.left(), hauteur = o.Rect.height();
        for (int c = 0; c < n; ++c) {
            if (largeurs[c] <= 0)
                continue;
            TContexteValeur cc = ctx;
            // The reference column gets -1, the next one 0, which is the numbering
            // TDonneesRapport::Valeur expects.
            cc.Colonne = c - 1;
            const QString texte = Substitue(c == 0 ? o.TexteReference : o.Texte, cc, o.Html, o.Balisage);
            cadres.push_back(cellules.size());
            const double h = PoseTexte(texte, o.Html, o.Style, QRectF(x, o.Rect.top(), largeurs[c] * echelle, o.Rect.height()),
                                       true, o.Nom, cellules);
            hauteur = std::max(hauteur, h);
            x += largeurs[c] * echelle;
        }
        for (size_t i : cadres)
            if (i < cellules.size() && cellules[i].Type == TTypeElement::Rectangle)
                cellules[i].Rect.setHeight(hauteur);
        sortie.insert(sortie.end(), std::make_move_iterator(cellules.begin()), std::make_move_iterator(cellules.end()));
        return hauteur;
    }
    }
    return o.Rect.height();
}

// Lays one text out in a rectangle, through a QTextDocument for HTML and line by line for plain
// text. With etirer the height grows to hold the text and its margins; otherwise it stays that of
// the rectangle. Returns that height in millimetres.
double TMiseEnPage::PoseTexte(const QString &texte, bool html, const TStyle &s, const QRectF &rect, bool etirer,
                              const QString &nom, std::vector<TElement> &sortie)
{
    const bool cadre = s.Fond.isValid() || !s.Cadre.isEmpty();
    size_t indexCadre = 0;
    if (cadre) {
        // The box goes in before the text, and its index is kept instead of a reference because
        // later insertions may move the vector's elements.
        indexCadre = sortie.size();
        sortie.push_back(ElementCadre(s, rect));
        sortie.back().Nom = nom;
    }
    const QRectF interieur = rect.adjusted(s.Marge, s.Marge, -s.Marge, -s.Marge);
    const QFont police = Polices::Police(s.Police, s.Taille, s.Gras, s.Italique, s.Souligne);
    double hauteurTexte = 0;
    TElement e;
    e.Nom = nom;
    e.Police = police;
    e.Couleur = s.Couleur;
    e.Rect = rect;
    if (html) {
        auto doc = std::make_shared<QTextDocument>();
        doc->documentLayout()->setPaintDevice(PeripheriqueReference());
        doc->setDocumentMargin(0);
        doc->setDefaultFont(police);
        QTextOption option(s.Alignement & Qt::AlignHorizontal_Mask);
        option.setWrapMode(s.RetourLigne ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        doc->setDefaultTextOption(option);
        // Both values go into one call of arg, so a "%1" inside the text is not taken for a
        // placeholder.
        doc->setHtml(QStringLiteral("<span style=\"white-space:pre-wrap; color:%1\">%2</span>")
                         .arg(s.Couleur.name(), HtmlSousEnsemble(texte)));
        doc->setTextWidth(VersPoints(std::max(0.1, interieur.width())));
        hauteurTexte = VersMm(doc->size().height());
        e.Type = TTypeElement::Document;
        e.Texte = doc->toPlainText();
        e.Document = doc;
        double dy = 0;
        if (s.Alignement & Qt::AlignVCenter)
            dy = (interieur.height() - hauteurTexte) / 2;
        else if (s.Alignement & Qt::AlignBottom)
            dy = interieur.height() - hauteurTexte;
        // Text taller than its frame gives a negative offset when centred or bottom-aligned. A
        // frame that grows needs 0 instead, as its text starts at the top and extends it
        // downwards.
        e.OrigineDocument = interieur.topLeft() + QPointF(0, etirer ? std::max(0.0, dy) : dy);
    } else {
        e.Type = TTypeElement::Texte;
        e.Texte = texte;
        QString t = texte;
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        // QTextLayout breaks lines at the Unicode line separator and not at a newline. The line
        // positions read below therefore refer to t, not to texte.
        t.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout layout(t, police);
        QTextOption option;
        option.setWrapMode(s.RetourLigne ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        layout.setTextOption(option);
        const double largeur = VersPoints(std::max(0.1, interieur.width()));
        QList<std::pair<QTextLine, double>> lignes;
        layout.beginLayout();
        double y = 0;
        while (true) {
            QTextLine ligne = layout.createLine();
            if (!ligne.isValid())
                break;
            // The width has to be set before the line's height and length are read, as it decides
            // how much text the line takes.
            ligne.setLineWidth(largeur);
            ligne.setPosition(QPointF(0, y));
            lignes.append({ligne, y});
            y += ligne.height();
        }
        layout.endLayout();
        hauteurTexte = VersMm(y);
        double dy = 0;
        if (s.Alignement & Qt::AlignVCenter)
            dy = (interieur.height() - hauteurTexte) / 2;
        else if (s.Alignement & Qt::AlignBottom)
            dy = interieur.height() - hauteurTexte;
        if (etirer)
            dy = std::max(0.0, dy);
        QStringList visibles;
        for (const auto &[ligne, yl] : lignes) {
            // A frame that does not grow shows the lines that fit in it, and at least the first.
            if (!etirer && !e.Lignes.isEmpty() && interieur.top() + dy + VersMm(yl + ligne.height()) > rect.bottom() + Epsilon)
                break;
            QString contenu = t.mid(ligne.textStart(), ligne.textLength());
            // Spaces and separators at the end of a wrapped line are dropped; the alignment below
            // uses the line's natural width.
            while (!contenu.isEmpty() && (contenu.back().isSpace() || contenu.back() == QChar::LineSeparator))
                contenu.chop(1);
            visibles.append(contenu);
            const double naturel = VersMm(ligne.naturalTextWidth());
            double dx = 0;
            if (s.Alignement & Qt::AlignHCenter)
                dx = (interieur.width() - naturel) / 2;
            else if (s.Alignement & Qt::AlignRight)
                dx = interieur.width() - naturel;
            // The stored origin lies on the baseline, hence the ascent added to the top of the
            // line.
            e.Lignes.append({contenu, QPointF(interieur.left() + dx, interieur.top() + dy + VersMm(yl + ligne.ascent()))});
        }
        // When lines were cut off, the element's text is reduced to what is shown, so that Textes
        // reports what is on the page.
        if (e.Lignes.size() < lignes.size())
            e.Texte = visibles.join(QLatin1Char(' '));
    }
    const double hauteur = etirer ? std::max(rect.height(), hauteurTexte + 2 * s.Marge) : rect.height();
    if (cadre)
        sortie[indexCadre].Rect.setHeight(hauteur);
    e.Rect.setHeight(hauteur);
    // An empty text adds no element, but the frame laid out before it remains.
    if (!e.Texte.isEmpty())
        sortie.push_back(std::move(e));
    return hauteur;
}

// Built-in names come first, then hook values, then the data, so neither a hook nor a variable can
// replace [Date] or [Page#]. Names that find no value are noted for the list Pose returns.
QString TMiseEnPage::ValeurChamp(const QString &nom, const TContexteValeur &ctx) const
{
    if (nom.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0)
        return m_maintenant.date().toString(QStringLiteral("dd/MM/yyyy"));
    if (nom.compare(QLatin1String("Time"), Qt::CaseInsensitive) == 0)
        return m_maintenant.time().toString(QStringLiteral("HH:mm:ss"));
    // Pages are added as they are opened, so their number so far is that of the current page.
    if (nom.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0)
        return QString::number(m_doc.Pages.size());
    if (nom.compare(QLatin1String("TotalPages#"), Qt::CaseInsensitive) == 0
        || nom.compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0) {
        m_totalDemande = true;
        // In a first pass the count is not known yet; the current page number stands in so that
        // the text has a plausible width.
        return QString::number(std::max<qsizetype>(m_totalPages, qsizetype(m_doc.Pages.size())));
    }
    if (nom.compare(QLatin1String("Line#"), Qt::CaseInsensitive) == 0)
        return QString::number(ctx.Ligne);
    const QString cle = nom.toCaseFolded();
    auto it = m_calcules.constFind(cle);
    if (it != m_calcules.constEnd()) {
        m_nomsTrouves.insert(cle);
        return *it;
    }
    // "My" names belong to the template's own computations (its hooks and pictures).
    QString valeur;
    if (!nom.startsWith(QLatin1String("My"), Qt::CaseInsensitive))
        valeur = m_donnees.Valeur(nom, ctx);
    if (!valeur.isEmpty() || m_donnees.AVariable(nom))
        m_nomsTrouves.insert(cle);
    else if (!m_nomsTrouves.contains(cle) && !m_nomsSansValeur.contains(cle))
        m_nomsSansValeur.insert(cle, nom);
    return valeur;
}

QString TMiseEnPage::Substitue(const QString &texte, const TContexteValeur &ctx, bool html, const QStringList &balisage) const
{
    if (!texte.contains(QLatin1Char('[')))
        return texte;
    QString resultat;
    resultat.reserve(texte.size() + 32);
    qsizetype depuis = 0;
    // The search runs over the original text and not over the result, so a value that itself
    // contains "[Nom]" is printed literally.
    auto it = ExpressionChamp().globalMatch(texte);
    while (it.hasNext()) {
        const auto m = it.next();
        resultat += QStringView(texte).mid(depuis, m.capturedStart() - depuis);
        const QString nom = m.captured(1);
        const QString valeur = ValeurChamp(nom, ctx);
        // Fields listed in balisage may carry markup and go in as they are; the others are
        // escaped, so that a name with an ampersand or an angle bracket prints as typed.
        resultat += html && !balisage.contains(nom, Qt::CaseInsensitive) ? valeur.toHtmlEscaped() : valeur;
        depuis = m.capturedEnd();
    }
    resultat += QStringView(texte).mid(depuis);
    return resultat;
}

// All conditions must hold, and an empty list is true. Values are trimmed first, so the single
// blank that table mode stores for an empty cell counts as empty. Egal and Different compare with
// case.
bool TMiseEnPage::Verifie(const TConditions &conditions, const TContexteValeur &ctx) const
{
    for (const TCondition &c : conditions) {
        const QString v = ValeurChamp(c.Nom, ctx).trimmed();
        bool ok = true;
        switch (c.Operation) {
        case TCondition::Rempli: ok = !v.isEmpty(); break;
        case TCondition::Vide: ok = v.isEmpty(); break;
        case TCondition::Egal: ok = c.Valeurs.contains(v); break;
        case TCondition::Different: ok = !c.Valeurs.contains(v); break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// Lets through a few tags and entities and escapes the rest, so a stray angle bracket in a value
// shows as text instead of swallowing what follows. The text is read once from left to right,
// testing for a match at the current position.
QString TMiseEnPage::HtmlSousEnsemble(const QString &texte)
{
    static const QRegularExpression balise(
        QStringLiteral("^<(/?)(b|i|u|br|font)(\\s+color\\s*=\\s*(\"[#A-Za-z0-9]+\"|'[#A-Za-z0-9]+'|[#A-Za-z0-9]+))?\\s*/?>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression entite(QStringLiteral("^&(amp|lt|gt|quot|apos|nbsp|euro|#[0-9]{1,6}|#x[0-9A-Fa-f]{1,6});"));
    QString sortie;
    sortie.reserve(texte.size() + 16);
    for (qsizetype i = 0; i < texte.size();) {
        const QChar c = texte[i];
        if (c == QLatin1Char('<')) {
            const auto m = balise.match(QStringView(texte).mid(i));
            if (m.hasMatch()) {
                const QString nom = m.captured(2).toLower();
                const bool fin = !m.captured(1).isEmpty();
                const QString couleur = m.captured(4).remove(QLatin1Char('"')).remove(QLatin1Char('\''));
                // Tags are written anew instead of copied: a colour Qt knows comes out in its
                // hexadecimal form, and one it does not know leaves a plain font tag, so that the
                // closing tag still has a partner. Forms that make no sense, such as a closing br,
                // are escaped.
                if (nom == QLatin1String("br") && !fin)
                    sortie += QStringLiteral("<br>");
                else if (nom == QLatin1String("font") && !fin && QColor::isValidColorName(couleur))
                    sortie += QStringLiteral("<font color=\"") + QColor::fromString(couleur).name() + QStringLiteral("\">");
                else if (nom == QLatin1String("font") && !fin)
                    sortie += QStringLiteral("<font>");
                else if (nom != QLatin1String("br") && (nom != QLatin1String("font") || m.captured(3).isEmpty()))
                    sortie += QLatin1Char('<') + m.captured(1) + nom + QLatin1Char('>');
                else
                    sortie += m.captured(0).toHtmlEscaped();
                i += m.capturedLength();
                continue;
            }
            sortie += QStringLiteral("&lt;");
        } else if (c == QLatin1Char('&')) {
            const auto m = entite.match(QStringView(texte).mid(i));
            // A known entity is kept whole; any other ampersand, as in "Q&A", is escaped so that
            // it prints.
            if (m.hasMatch()) {
                sortie += m.captured(0);
                i += m.capturedLength();
                continue;
            }
            sortie += QStringLiteral("&amp;");
        } else if (c == QLatin1Char('>')) {
            sortie += QStringLiteral("&gt;");
        } else if (c == QLatin1Char('\n')) {
            // The carriage return of a Windows line end is dropped by the next test, so such a
            // line end gives one break.
            sortie += QStringLiteral("<br>");
        } else if (c != QLatin1Char('\r')) {
            sortie += c;
        }
        // Reached when a single character was handled; a matched tag or entity has already moved i
        // past itself.
        ++i;
    }
    return sortie;
}

} // namespace Rapport
