/*
 * Turns an XML report template into a TModeleRapport in one forward pass over the stream, then
 * marks the pages whose texts ask for the total page count. A method that reads a whole element
 * starts on its start tag, takes the attributes first, because they are gone once the reader moves
 * on, then reads the children and leaves the reader on the matching end tag. Styles flow down by
 * copy, from grid to row to cell. An unexpected element or a refused value throws ERapport, so a
 * caller gets a complete model or none.
 */
#include "core/reports/RapportModele.h"

#include "core/platform/LecteurXml.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>

namespace Rapport {

// Reads tests joined by '&'. "Statut=1|2 & !Absent" gives Egal on "Statut" with the values "1" and
// "2", then Vide on "Absent". An empty text gives an empty list. There is no escape, so a value
// cannot contain '&' or '|'.
TConditions LitConditions(const QString &texte)
{
    TConditions conditions;
    for (QString partie : texte.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        partie = partie.trimmed();
        if (partie.isEmpty())
            continue;
        TCondition c;
        // "!=" is looked for before "=": the other way round, "A!=1" would be read as Egal on the
        // name "A!". A position of 0 does not count, since a name has to come first.
        int pos = partie.indexOf(QLatin1String("!="));
        if (pos > 0) {
            c.Operation = TCondition::Different;
            c.Nom = partie.left(pos).trimmed();
            c.Valeurs = partie.mid(pos + 2).split(QLatin1Char('|'));
        } else if ((pos = partie.indexOf(QLatin1Char('='))) > 0) {
            c.Operation = TCondition::Egal;
            c.Nom = partie.left(pos).trimmed();
            // Empty parts are kept here, so "Nom=" compares with one empty value and "Nom=|x"
            // accepts either an empty value or "x".
            c.Valeurs = partie.mid(pos + 1).split(QLatin1Char('|'));
        } else if (partie.startsWith(QLatin1Char('!'))) {
            c.Operation = TCondition::Vide;
            c.Nom = partie.mid(1).trimmed();
        } else {
            // A bare name keeps the default Operation of TCondition and has no values.
            c.Nom = partie;
        }
        for (QString &v : c.Valeurs)
            v = v.trimmed();
        conditions.append(c);
    }
    return conditions;
}

namespace {

// The counts a template may ask for: far above what a form needs (31 days, a
// few dozen boxes, three columns), they keep a template from making millions of
// cells, boxes or records.
constexpr int RepetitionsMax = 1000;
constexpr int ColonnesMax = 100;
// Bound on the first number of repeated cells, in both directions; adding up to 999 repetitions to
// it stays well within an int.
constexpr int DepartMax = 1000000;

// Recursive-descent reader with one method per kind of element. It serves for one template: the
// stream is consumed by Lit and cannot be read twice through the same object.
class TLecteur : public TLecteurXml
{
public:
    TLecteur(QIODevice &flux, const QString &nom) : TLecteurXml(flux), m_nom(nom) {}

    // Reads the whole document from the root element. The returned model does not have its
    // UtiliseTotalPages flags yet; Charge fills them in afterwards.
    std::shared_ptr<TModeleRapport> Lit()
    {
        auto modele = std::make_shared<TModeleRapport>();
        if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String("report"))
            Erreur(QStringLiteral("l'élément <report> est attendu"));
        modele->Nom = Attr(QStringLiteral("name"));
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("page"))
                modele->Pages.push_back(LitPage());
            else
                Inattendu();
        }
        // readNextStartElement returns false on malformed XML just as it does on a closing tag, so
        // the loops here and in the nested methods simply stop. Without this test a truncated
        // template would pass for a shorter one.
        if (m_xml.hasError())
            Erreur(m_xml.errorString());
        if (modele->Pages.empty())
            Erreur(QStringLiteral("le modèle n'a aucune page"));
        return modele;
    }

private:
    // Never returns: callers rely on it to stop, and go on without testing again. The line given
    // is where the reader stands, which may be past the faulty attribute when a tag spans several
    // lines.
    [[noreturn]] void Erreur(const QString &quoi) override
    {
        throw ERapport(QStringLiteral("Modèle de rapport \"%1\", ligne %2 : %3.")
                           .arg(m_nom).arg(m_xml.lineNumber()).arg(quoi));
    }
    [[noreturn]] void Inattendu() { Erreur(QStringLiteral("élément <%1> inattendu").arg(m_xml.name().toString())); }

    // Accepts what QColor::fromString knows (names, #rrggbb), plus "buttonface", a system colour
    // name that Qt does not know, given a fixed light grey. An empty text is an error, so callers
    // whose colour is optional test for the attribute first.
    QColor Couleur(const QString &texte)
    {
        QString t = texte.trimmed();
        if (t.compare(QLatin1String("buttonface"), Qt::CaseInsensitive) == 0)
            return QColor(240, 240, 240);
        QColor c = QColor::fromString(t);
        if (!c.isValid())
            Erreur(QStringLiteral("couleur \"%1\" inconnue").arg(texte));
        return c;
    }
    // "55.8, 4.2*31" gives 32 numbers: 55.8 once, then 4.2 thirty-one times. A missing or empty
    // attribute gives an empty list, and it is up to the caller to check the length.
    QList<double> Nombres(const QString &nom)
    {
        // "55.8, 4.2*31": a value followed by *n is repeated n times.
        QList<double> valeurs;
        for (const QString &p : Attr(nom).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList vn = p.split(QLatin1Char('*'));
            // ok2 starts true because a value without "*n" has no count to convert.
            bool ok1 = false, ok2 = true;
            const double v = vn[0].trimmed().toDouble(&ok1);
            const int n = vn.size() > 1 ? vn[1].trimmed().toInt(&ok2) : 1;
            if (!ok1 || !ok2 || vn.size() > 2 || n < 1 || !std::isfinite(v))
                Erreur(QStringLiteral("l'attribut %1=\"%2\" n'est pas une liste de nombres").arg(nom, Attr(nom)));
            if (std::abs(v) > MmMax || n > RepetitionsMax)
                Erreur(QStringLiteral("l'attribut %1=\"%2\" a des valeurs hors limites (au plus %3 mm, répétées au plus %4 fois)")
                           .arg(nom, Attr(nom)).arg(MmMax).arg(RepetitionsMax));
            for (int i = 0; i < n; ++i)
                valeurs.append(v);
        }
        return valeurs;
    }

    // Changes only what the current element states: each value already in s serves as its own
    // default. The caller therefore passes a copy of the parent's style to inherit from it.
    void LitStyle(TStyle &s)
    {
        if (A(QStringLiteral("font")))
            s.Police = Attr(QStringLiteral("font"));
        s.Taille = Nombre(QStringLiteral("size"), s.Taille, 0, PointsMax);
        s.Gras = Booleen(QStringLiteral("bold"), s.Gras);
        s.Italique = Booleen(QStringLiteral("italic"), s.Italique);
        s.Souligne = Booleen(QStringLiteral("underline"), s.Souligne);
        if (A(QStringLiteral("color")))
            s.Couleur = Couleur(Attr(QStringLiteral("color")));
        if (A(QStringLiteral("fill")))
            s.Fond = Couleur(Attr(QStringLiteral("fill")));
        if (A(QStringLiteral("frame"))) {
            const QString f = Attr(QStringLiteral("frame")).trimmed().toLower();
            // "none" empties the sides, which lets a cell remove a frame inherited from its row or
            // grid; leaving the attribute out keeps that frame.
            s.Cadre = f == QLatin1String("all") ? QStringLiteral("ltrb") : f == QLatin1String("none") ? QString() : f;
        }
        s.EpaisseurCadre = Mm(QStringLiteral("frameWidth"), s.EpaisseurCadre);
        if (A(QStringLiteral("frameColor")))
            s.CouleurCadre = Couleur(Attr(QStringLiteral("frameColor")));
        s.RetourLigne = Booleen(QStringLiteral("wrap"), s.RetourLigne);
        s.Marge = Mm(QStringLiteral("padding"), s.Marge);
        // The two directions are split and joined again so that one can change alone: with right
        // and top inherited, valign="center" gives right and vertically centred.
        if (A(QStringLiteral("align")) || A(QStringLiteral("valign"))) {
            Qt::Alignment h = s.Alignement & Qt::AlignHorizontal_Mask;
            Qt::Alignment v = s.Alignement & Qt::AlignVertical_Mask;
            const QString ha = Attr(QStringLiteral("align")).toLower();
            if (ha == QLatin1String("left")) h = Qt::AlignLeft;
            else if (ha == QLatin1String("center")) h = Qt::AlignHCenter;
            else if (ha == QLatin1String("right")) h = Qt::AlignRight;
            else if (!ha.isEmpty()) Erreur(QStringLiteral("alignement \"%1\" inconnu").arg(ha));
            const QString va = Attr(QStringLiteral("valign")).toLower();
            if (va == QLatin1String("top")) v = Qt::AlignTop;
            else if (va == QLatin1String("center")) v = Qt::AlignVCenter;
            else if (va == QLatin1String("bottom")) v = Qt::AlignBottom;
            else if (!va.isEmpty()) Erreur(QStringLiteral("alignement \"%1\" inconnu").arg(va));
            s.Alignement = h | v;
        }
    }

    // Reads one conditional style. What the element does not mention stays at the defaults of
    // TSurlignage.
    TSurlignage LitSurlignage()
    {
        TSurlignage s;
        s.Si = LitConditions(Attr(QStringLiteral("if")));
        if (A(QStringLiteral("fill")))
            s.Fond = Couleur(Attr(QStringLiteral("fill")));
        if (A(QStringLiteral("color")))
            s.Couleur = Couleur(Attr(QStringLiteral("color")));
        // The attribute is tested first so that bold="false" (0) stays distinct from no mention of
        // bold, which leaves Gras untouched.
        if (A(QStringLiteral("bold")))
            s.Gras = Booleen(QStringLiteral("bold"), false) ? 1 : 0;
        // Moves to the end tag of the highlight. Otherwise TexteEtSurlignages would take that tag
        // for the end of its own element and stop too early.
        m_xml.skipCurrentElement();
        return s;
    }

    QRectF Rect()
    {
        return QRectF(Mm(QStringLiteral("x"), 0), Mm(QStringLiteral("y"), 0), Mm(QStringLiteral("w"), 0),
                      Mm(QStringLiteral("h"), 0));
    }

    // The text of an element, its <highlight> children aside.
    QString TexteEtSurlignages(QList<TSurlignage> &surlignages)
    {
        // The text is gathered piece by piece, since highlights or comments may cut it into
        // several runs. Blanks and line breaks around the highlights stay in it. On malformed XML
        // the loop ends with what was read, and Lit reports the error.
        QString texte;
        while (!m_xml.atEnd()) {
            const auto t = m_xml.readNext();
            if (t == QXmlStreamReader::Characters)
                texte += m_xml.text();
            else if (t == QXmlStreamReader::StartElement) {
                if (m_xml.name() == QLatin1String("highlight"))
                    surlignages.append(LitSurlignage());
                else
                    Inattendu();
            } else if (t == QXmlStreamReader::EndElement)
                break;
        }
        return texte;
    }

    // base is the style of the row and html the setting of the grid; the cell may override both.
    // The attributes must all be read before TexteEtSurlignages moves the reader.
    TCellule LitCellule(const TStyle &base, bool html)
    {
        TCellule c;
        c.Style = base;
        LitStyle(c.Style);
        c.Html = Booleen(QStringLiteral("html"), html);
        c.Balisage = Attr(QStringLiteral("markup")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A text attribute wins over the element's content, which is still read to collect the
        // highlights and reach the end tag.
        if (A(QStringLiteral("text"))) {
            c.Texte = Attr(QStringLiteral("text"));
            QList<TSurlignage> s;
            TexteEtSurlignages(s);
            c.Surlignages = s;
        } else {
            c.Texte = TexteEtSurlignages(c.Surlignages);
        }
        return c;
    }

    // Fills the grid row by row, with HauteursLignes and Cellules growing together so that one
    // index serves both. Called once LitObjet has read the grid's own style, from which each row
    // starts.
    void LitGrille(TObjet &o)
    {
        o.LargeursColonnes = Nombres(QStringLiteral("colWidths"));
        const double hauteurDefaut = Mm(QStringLiteral("rowHeight"), 5);
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("row"))
                Inattendu();
            // Read before the cells, while the reader still stands on the row's start tag.
            o.HauteursLignes.append(Mm(QStringLiteral("height"), hauteurDefaut));
            TStyle styleLigne = o.Style;
            LitStyle(styleLigne);
            QList<TCellule> ligne;
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() != QLatin1String("cell"))
                    Inattendu();
                // repeat="31": one cell per n = 1..31, "{n}" in the text replaced by n.
                const int repete = Entier(QStringLiteral("repeat"), 1, 0, RepetitionsMax);
                const int depart = Entier(QStringLiteral("from"), 1, -DepartMax, DepartMax);
                // Read once, even for repeat="0", because the element has to be consumed; the
                // copies are then made in memory.
                TCellule modele = LitCellule(styleLigne, o.Html);
                for (int n = 0; n < repete; ++n) {
                    TCellule c = modele;
                    // With repeat="3" from="0" the copies get 0, 1 and 2. The number also goes
                    // into the names tested by the highlights, so each copy can look at its own
                    // field; the values compared with are left as written.
                    c.Texte.replace(QLatin1String("{n}"), QString::number(depart + n));
                    for (TSurlignage &s : c.Surlignages)
                        for (TCondition &cond : s.Si)
                            cond.Nom.replace(QLatin1String("{n}"), QString::number(depart + n));
                    ligne.append(c);
                }
            }
            // Counted after the repetitions. A row may have fewer cells than there are columns,
            // but not more, as an extra cell would have no width.
            if (ligne.size() > o.LargeursColonnes.size())
                Erreur(QStringLiteral("la ligne a %1 cellules pour %2 colonnes").arg(ligne.size()).arg(o.LargeursColonnes.size()));
            o.Cellules.append(ligne);
        }
    }

    // Reads the attributes shared by all objects, then those of the kind given by the element's
    // name. An unknown name is an error, which also catches bands placed where they are not
    // allowed.
    TObjet LitObjet()
    {
        TObjet o;
        // A view into the reader's own buffer, not a copy: it must not be used once the reader has
        // moved. The kinds that read their content here return at once for that reason too.
        const auto nom = m_xml.name();
        o.Nom = Attr(QStringLiteral("name"));
        o.Visible = Booleen(QStringLiteral("visible"), true);
        o.VisibleSi = LitConditions(Attr(QStringLiteral("visibleIf")));
        o.Hook = Attr(QStringLiteral("hook"));
        o.Rect = Rect();
        LitStyle(o.Style);
        o.Html = Booleen(QStringLiteral("html"), false);
        o.Balisage = Attr(QStringLiteral("markup")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        o.Etirer = Booleen(QStringLiteral("stretch"), false);
        if (nom == QLatin1String("text")) {
            o.Type = TTypeObjet::Texte;
            // The content has been read up to the end tag, hence the return: skipCurrentElement at
            // the bottom would then skip the rest of the enclosing band. The same holds for
            // richtext and grid.
            o.Texte = TexteEtSurlignages(o.Surlignages);
            return o;
        }
        if (nom == QLatin1String("richtext")) {
            o.Type = TTypeObjet::TexteRiche;
            o.Texte = m_xml.readElementText(QXmlStreamReader::IncludeChildElements);
            return o;
        }
        if (nom == QLatin1String("image")) {
            o.Type = TTypeObjet::Image;
            o.Fichier = Attr(QStringLiteral("file"));
        } else if (nom == QLatin1String("line")) {
            o.Type = TTypeObjet::Ligne;
            const double x1 = Mm(QStringLiteral("x1"), 0), y1 = Mm(QStringLiteral("y1"), 0);
            // The end point defaults to the start point, so leaving out x2 gives a vertical line
            // and leaving out y2 a horizontal one. These points replace the rectangle read from x,
            // y, w and h.
            o.Rect = QRectF(QPointF(x1, y1), QPointF(Mm(QStringLiteral("x2"), x1), Mm(QStringLiteral("y2"), y1)));
            o.Style.EpaisseurCadre = Mm(QStringLiteral("width"), 0.2);
            // A line is described by the frame's width and colour, while LitStyle has put "color"
            // in the text colour; it is copied over only when stated, so that frameColor still
            // works alone.
            if (A(QStringLiteral("color")))
                o.Style.CouleurCadre = o.Style.Couleur;
            const QString st = Attr(QStringLiteral("style")).toLower();
            o.Trait = st == QLatin1String("dot") ? Qt::DotLine : st == QLatin1String("dash") ? Qt::DashLine : Qt::SolidLine;
        } else if (nom == QLatin1String("rect")) {
            o.Type = TTypeObjet::Rectangle;
            if (A(QStringLiteral("gradient"))) {
                const QStringList c = Attr(QStringLiteral("gradient")).split(QLatin1Char(','));
                if (c.size() != 2)
                    Erreur(QStringLiteral("un dégradé a deux couleurs"));
                // The first colour takes the place of any fill, the second is where the gradient
                // ends.
                o.Style.Fond = Couleur(c[0]);
                o.Degrade = Couleur(c[1]);
                o.DegradeVertical = Attr(QStringLiteral("direction")) == QLatin1String("vertical");
            }
        } else if (nom == QLatin1String("checkbox")) {
            o.Type = TTypeObjet::CaseACocher;
            const double taille = Mm(QStringLiteral("size"), 4);
            // Replaces w and h: a checkbox is square, and only its x and y come from the common
            // attributes.
            o.Rect.setSize(QSizeF(taille, taille));
            o.Coche = LitConditions(Attr(QStringLiteral("checked")));
        } else if (nom == QLatin1String("boxes")) {
            o.Type = TTypeObjet::Cases;
            o.NombreCases = Entier(QStringLiteral("count"), 0, 0, RepetitionsMax);
            o.LargeurCase = Mm(QStringLiteral("boxWidth"), 5);
            o.Espace = Mm(QStringLiteral("gap"), 0);
            o.Champ = Attr(QStringLiteral("field"));
            o.Texte = Attr(QStringLiteral("text"));
            // Boxes are framed and centred unless the template says otherwise; LitStyle alone
            // could not tell a default from a stated value.
            if (!A(QStringLiteral("frame")))
                o.Style.Cadre = QStringLiteral("ltrb");
            if (!A(QStringLiteral("align")))
                o.Style.Alignement = Qt::AlignCenter;
            // The width is derived, any w being ignored: 5 boxes of 5 mm with a gap of 1 mm make
            // 5*5 + 4*1 = 29 mm.
            o.Rect.setWidth(o.NombreCases * o.LargeurCase + std::max(0, o.NombreCases - 1) * o.Espace);
            if (o.NombreCases < 1)
                Erreur(QStringLiteral("une rangée de cases a au moins une case"));
        } else if (nom == QLatin1String("grid")) {
            o.Type = TTypeObjet::Grille;
            LitGrille(o);
            return o;
        } else if (nom == QLatin1String("barcode")) {
            o.Type = TTypeObjet::CodeBarre;
            o.Symbologie = Attr(QStringLiteral("type")).toLower();
            if (o.Symbologie != QLatin1String("codabar") && o.Symbologie != QLatin1String("code39"))
                Erreur(QStringLiteral("code à barres \"%1\" inconnu (codabar ou code39)").arg(o.Symbologie));
            o.Texte = Attr(QStringLiteral("data"));
            o.TexteLisible = Booleen(QStringLiteral("showText"), true);
        } else if (nom == QLatin1String("table")) {
            o.Type = TTypeObjet::Table;
            o.TexteReference = Attr(QStringLiteral("ref"));
            o.Texte = Attr(QStringLiteral("cell"));
            o.Champ = Attr(QStringLiteral("columns"), QStringLiteral("ColumnData1"));
        } else {
            Inattendu();
        }
        m_xml.skipCurrentElement();
        return o;
    }

    // Reads a band and, for a data band, the group header, group footer and inner data band it
    // owns, by calling itself. In the other types those names fall through to LitObjet, which
    // refuses them.
    std::unique_ptr<TBande> LitBande(TTypeBande type)
    {
        auto b = std::make_unique<TBande>();
        b->Type = type;
        b->Nom = Attr(QStringLiteral("name"));
        b->Hauteur = Mm(QStringLiteral("height"), 0);
        b->NouvellePage = Booleen(QStringLiteral("newPage"), false);
        b->GarderEnsemble = Booleen(QStringLiteral("keepTogether"), false);
        b->Repeter = Booleen(QStringLiteral("repeat"), false);
        b->Lignes = Entier(QStringLiteral("rows"), 0, 0, RepetitionsMax);
        b->Visible = Booleen(QStringLiteral("visible"), true);
        b->VisibleSi = LitConditions(Attr(QStringLiteral("visibleIf")));
        b->Hook = Attr(QStringLiteral("hook"));
        while (m_xml.readNextStartElement()) {
            const auto n = m_xml.name();
            if (type == TTypeBande::Donnees && n == QLatin1String("header")) {
                b->EnteteGroupe = LitBande(TTypeBande::Entete);
            } else if (type == TTypeBande::Donnees && n == QLatin1String("footer")) {
                b->PiedGroupe = LitBande(TTypeBande::Pied);
            } else if (type == TTypeBande::Donnees && n == QLatin1String("data")) {
                // One inner band at most, so nested data form a single chain, one band per level,
                // and not a tree.
                if (b->SousBande)
                    Erreur(QStringLiteral("une bande de données contient au plus une bande de données"));
                b->SousBande = LitBande(TTypeBande::Donnees);
            } else {
                b->Objets.push_back(LitObjet());
            }
        }
        return b;
    }

    // Reads the paper, margins and columns, then the bands, each going into its own slot of the
    // page. The order of the bands in the template does not matter.
    TPageModele LitPage()
    {
        TPageModele p;
        const QString taille = Attr(QStringLiteral("size"), QStringLiteral("A4")).trimmed();
        if (taille.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0)
            p.Taille = QSizeF(210, 297);
        else if (taille.compare(QLatin1String("card"), Qt::CaseInsensitive) == 0)
            p.Taille = QSizeF(55, 86); // identification card, printed landscape
        else {
            const QStringList wh = taille.split(QLatin1Char('x'));
            // Both stay false when the text does not have exactly two parts, so "A5" and
            // "10x20x30" end in the same error as letters in place of numbers.
            bool ok1 = false, ok2 = false;
            if (wh.size() == 2)
                p.Taille = QSizeF(wh[0].toDouble(&ok1), wh[1].toDouble(&ok2));
            if (!ok1 || !ok2)
                Erreur(QStringLiteral("taille de page \"%1\" inconnue (A4, card ou LxH)").arg(taille));
            // Written as what is accepted, so that a nan, for which both comparisons are false, is
            // refused.
            const auto dansLimites = [](double v) { return v >= 1 && v <= MmMax; };
            if (!dansLimites(p.Taille.width()) || !dansLimites(p.Taille.height()))
                Erreur(HorsLimites(QStringLiteral("size"), taille, 1, MmMax));
        }
        const QString orientation = Attr(QStringLiteral("orientation"), QStringLiteral("portrait"));
        p.Paysage = orientation == QLatin1String("landscape");
        // The orientation decides, not the order of the two sides: "200x100" without an
        // orientation becomes 100 x 200, and A4 in landscape 297 x 210. Anything other than
        // "landscape" counts as portrait.
        if (p.Paysage != (p.Taille.width() > p.Taille.height()))
            p.Taille.transpose();
        if (A(QStringLiteral("margins"))) {
            QList<double> m = Nombres(QStringLiteral("margins"));
            // The order is left, top, right, bottom. "10" sets all four to 10; "10, 15" gives 10
            // to left and right, 15 to top and bottom. Without the attribute the page keeps its
            // default margins.
            if (m.size() == 1)
                m = {m[0], m[0], m[0], m[0]};
            else if (m.size() == 2)
                m = {m[0], m[1], m[0], m[1]};
            if (m.size() != 4)
                Erreur(QStringLiteral("les marges sont 1, 2 ou 4 nombres"));
            p.MargeGauche = m[0], p.MargeHaut = m[1], p.MargeDroite = m[2], p.MargeBas = m[3];
        }
        // 0 is accepted and means one column, so the layout can count on at least one.
        p.Colonnes = std::max(1, Entier(QStringLiteral("columns"), 1, 0, ColonnesMax));
        p.LargeurColonne = Mm(QStringLiteral("columnWidth"), 0);
        while (m_xml.readNextStartElement()) {
            const auto n = m_xml.name();
            if (n == QLatin1String("data")) {
                if (p.Maitre)
                    Erreur(QStringLiteral("une page contient au plus une bande de données principale"));
                p.Maitre = LitBande(TTypeBande::Donnees);
                continue;
            }
            if (n != QLatin1String("band"))
                Inattendu();
            const QString type = Attr(QStringLiteral("type"));
            // Points to the slot of the page that this type fills, so that the test for a
            // duplicate and the assignment are written once. It is set by the time it is read, as
            // an unknown type throws.
            std::unique_ptr<TBande> *cible = nullptr;
            TTypeBande t{};
            if (type == QLatin1String("title")) cible = &p.Titre, t = TTypeBande::Titre;
            else if (type == QLatin1String("pageHeader")) cible = &p.EntetePage, t = TTypeBande::EntetePage;
            else if (type == QLatin1String("pageFooter")) cible = &p.PiedPage, t = TTypeBande::PiedPage;
            else if (type == QLatin1String("summary")) cible = &p.Resume, t = TTypeBande::Resume;
            else Erreur(QStringLiteral("type de bande \"%1\" inconnu").arg(type));
            if (*cible)
                Erreur(QStringLiteral("la bande \"%1\" est déjà définie").arg(type));
            *cible = LitBande(t);
        }
        return p;
    }

    // Used in error messages only: the name or path given by the caller, not the report's name
    // attribute, which goes into the model.
    QString m_nom;
};

// Tells whether a band, or a band inside it, has the page count in a text, whatever the case of
// the letters. Accepts null, since most bands are optional. Visibility is not considered: a hidden
// band counts too.
bool BandeUtiliseTotal(const TBande *b)
{
    if (!b)
        return false;
    auto contient = [](const QString &t) { return t.contains(QLatin1String("[TotalPages#]"), Qt::CaseInsensitive); };
    for (const TObjet &o : b->Objets) {
        if (contient(o.Texte) || contient(o.TexteReference))
            return true;
        for (const auto &ligne : o.Cellules)
            for (const TCellule &c : ligne)
                if (contient(c.Texte))
                    return true;
    }
    return BandeUtiliseTotal(b->EnteteGroupe.get()) || BandeUtiliseTotal(b->PiedGroupe.get())
           || BandeUtiliseTotal(b->SousBande.get());
}

} // namespace

// Loads a template from any device; nom serves only to name it in errors. A device that was closed
// is opened and is left open. Throws ERapport if it cannot be opened or the template is refused.
std::shared_ptr<const TModeleRapport> TModeleRapport::Charge(QIODevice &flux, const QString &nom)
{
    if (!flux.isOpen() && !flux.open(QIODevice::ReadOnly))
        throw ERapport(QStringLiteral("Modèle de rapport \"%1\" illisible : %2.").arg(nom, flux.errorString()));
    // A device already read by the caller is taken from its start again; a sequential one cannot
    // go back and is read from where it stands.
    if (!flux.isSequential())
        flux.seek(0);
    TLecteur lecteur(flux, nom);
    auto modele = lecteur.Lit();
    // Done once all bands are read, and before the model is handed out as const, so the layout
    // need not search the texts again.
    for (TPageModele &p : modele->Pages)
        p.UtiliseTotalPages = BandeUtiliseTotal(p.Titre.get()) || BandeUtiliseTotal(p.EntetePage.get())
                              || BandeUtiliseTotal(p.PiedPage.get()) || BandeUtiliseTotal(p.Resume.get())
                              || BandeUtiliseTotal(p.Maitre.get());
    return modele;
}

// Opens the file itself so that a failure is reported with its path; Charge then finds it open.
// The file closes on return, as the model keeps nothing of the stream.
std::shared_ptr<const TModeleRapport> TModeleRapport::ChargeFichier(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        throw ERapport(QStringLiteral("Modèle de rapport \"%1\" illisible : %2.").arg(chemin, f.errorString()));
    return Charge(f, chemin);
}

// True as soon as one page needs the count. It relies on the flags set by Charge and does not look
// at the bands itself.
bool TModeleRapport::UtiliseTotalPages() const
{
    for (const TPageModele &p : Pages)
        if (p.UtiliseTotalPages)
            return true;
    return false;
}

} // namespace Rapport
