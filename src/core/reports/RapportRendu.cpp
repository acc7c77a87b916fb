/*
 * Draws already laid-out pages on a painter, and uses that single routine for printing, for PDF
 * output and for page images. Coordinates arrive in millimetres and are converted to the layout
 * dots in which the fonts are sized; one scale on the painter then fits these dots to the target.
 * PDF output runs in two stages: Qt writes the file and closes it, then the document information
 * is appended to its end.
 */
#include "core/reports/RapportRendu.h"

#include "core/reports/RapportPolices.h"

#include <QAbstractTextDocumentLayout>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>

namespace Rapport {

namespace {

// 1200 / 25.4, about 47.24 dots per millimetre. Fonts use the same dots, so text and frames keep
// their proportions under any scale.
constexpr double PointsParMm = Polices::PointsParPouce / 25.4;

QPointF P(const QPointF &mm) { return mm * PointsParMm; }
QRectF R(const QRectF &mm) { return QRectF(mm.topLeft() * PointsParMm, mm.size() * PointsParMm); }

// Paints the fill first so that the borders stay on top. A gradient needs a valid Fond as its
// starting colour; without one, Degrade is ignored. Each side is centred on the edge of the
// rectangle, so half its thickness falls outside.
void PeintCadre(QPainter &p, const TElement &e)
{
    const QRectF r = R(e.Rect);
    if (e.Fond.isValid()) {
        if (e.Degrade.isValid()) {
            QLinearGradient g(r.topLeft(), e.DegradeVertical ? r.bottomLeft() : r.topRight());
            g.setColorAt(0, e.Fond);
            g.setColorAt(1, e.Degrade);
            p.fillRect(r, g);
        } else {
            p.fillRect(r, e.Fond);
        }
    }
    if (e.Cadre.isEmpty())
        return;
    QPen pen(e.CouleurCadre, e.EpaisseurCadre * PointsParMm);
    // Square caps run half a pen width past each end, which fills the corner where two sides meet.
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    if (e.Cadre.contains(QLatin1Char('l'))) p.drawLine(r.topLeft(), r.bottomLeft());
    if (e.Cadre.contains(QLatin1Char('t'))) p.drawLine(r.topLeft(), r.topRight());
    if (e.Cadre.contains(QLatin1Char('r'))) p.drawLine(r.topRight(), r.bottomRight());
    if (e.Cadre.contains(QLatin1Char('b'))) p.drawLine(r.bottomLeft(), r.bottomRight());
}

} // namespace

// `cible` is in the painter's current units and receives the whole page. Elements are painted in
// list order, so a later one covers an earlier one. The painter gets its state back on return.
void PeintPage(QPainter &p, const TPagePosee &page, const QRectF &cible)
{
    p.save();
    p.translate(cible.topLeft());
    // For an A4 width on a 794-pixel target: 794 / (210 * 47.24) = 0.08 pixel per dot. The two
    // axes are scaled separately, so a target of other proportions stretches the page.
    p.scale(cible.width() / (page.Taille.width() * PointsParMm), cible.height() / (page.Taille.height() * PointsParMm));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const TElement &e : page.Elements) {
        switch (e.Type) {
        case TTypeElement::Rectangle:
            PeintCadre(p, e);
            break;
        case TTypeElement::Ligne: {
            QPen pen(e.CouleurCadre, e.EpaisseurCadre * PointsParMm, e.Trait);
            p.setPen(pen);
            p.drawLine(P(e.Rect.topLeft()), P(e.Rect.bottomRight()));
            break;
        }
        case TTypeElement::Texte:
            p.setFont(e.Police);
            p.setPen(e.Couleur);
            // drawText takes the left end of the baseline, so Origine is a baseline point and not
            // the top corner of the line.
            for (const TLigneTexte &l : e.Lignes)
                p.drawText(P(l.Origine), l.Texte);
            break;
        case TTypeElement::Document: {
            p.save();
            p.setClipRect(R(e.Rect), Qt::IntersectClip); // a frame that does not grow hides what overflows it
            p.translate(P(e.OrigineDocument));
            QAbstractTextDocumentLayout::PaintContext contexte;
            // This colour serves only the text to which the document gives no colour of its own.
            contexte.palette.setColor(QPalette::Text, e.Couleur);
            e.Document->documentLayout()->draw(&p, contexte);
            p.restore();
            break;
        }
        case TTypeElement::Image:
            p.drawImage(R(e.Rect), e.Image);
            break;
        case TTypeElement::Barres:
            // Smoothed edges would blur narrow bars into grey. Antialiasing is switched back on
            // afterwards for the elements that follow.
            p.setRenderHint(QPainter::Antialiasing, false);
            for (const QRectF &b : e.Barres)
                p.fillRect(R(b), e.Couleur);
            p.setRenderHint(QPainter::Antialiasing, true);
            break;
        }
    }
    p.restore();
}

// Pages are numbered from 1 and `derniere` is included; zero or less means up to the end. Asking
// for 2 to 4 prints indexes 1, 2 and 3. An empty range succeeds without touching the device.
bool Imprime(const TDocumentPose &document, QPagedPaintDevice &peripherique, int premiere, int derniere)
{
    // The lower bound is applied before the conversion, since a negative number would become a
    // huge size_t.
    const size_t debut = size_t(std::max(1, premiere)) - 1;
    const size_t fin = derniere > 0 ? std::min(document.Pages.size(), size_t(derniere)) : document.Pages.size();
    if (debut >= fin)
        return true;
    auto miseEnPage = [](const TPagePosee &page) {
        // QPageLayout expects the portrait size and swaps it itself for landscape, whereas Taille
        // is already as printed: 297 x 210 is handed over as 210 x 297.
        const QSizeF portrait = page.Paysage ? page.Taille.transposed() : page.Taille;
        return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), page.Paysage ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    };
    // Must come before begin(), which starts the first sheet with the layout in force.
    peripherique.setPageLayout(miseEnPage(document.Pages[debut]));
    QPainter p;
    if (!p.begin(&peripherique))
        return false;
    for (size_t i = debut; i < fin; ++i) {
        const TPagePosee &page = document.Pages[i];
        // begin() has already opened the first sheet, so newPage() is called only from the second
        // one on. The new layout is set before it in order to apply to that sheet.
        if (i > debut) {
            const QPageLayout voulue = miseEnPage(page);
            if (!peripherique.pageLayout().isEquivalentTo(voulue))
                peripherique.setPageLayout(voulue);
            peripherique.newPage();
        }
        // With a device at 1200 dots per inch, 210 mm become about 9921 units.
        const QRectF cible(QPointF(0, 0), QSizeF(page.Taille.width() / 25.4 * peripherique.logicalDpiX(),
                                                 page.Taille.height() / 25.4 * peripherique.logicalDpiY()));
        // A printer that is printing keeps the orientation of its first sheet: a page
        // of the other orientation is turned a quarter onto it.
        if ((peripherique.pageLayout().orientation() == QPageLayout::Landscape) != page.Paysage) {
            p.save();
            // After the quarter turn a point (x, y) lands at (height - y, x). The shift by the
            // page height brings the result back to positive coordinates: a 297 x 210 page covers
            // 210 x 297.
            p.translate(cible.height(), 0);
            p.rotate(90);
            PeintPage(p, page, cible);
            p.restore();
        } else {
            PeintPage(p, page, cible);
        }
    }
    return p.end();
}

QImage ImagePage(const TPagePosee &page, double dpi)
{
    // At 96 dpi, an A4 page gives 793.7 x 1122.5, rounded to 794 x 1123 pixels. The page is then
    // fitted to these whole sizes.
    const QSize taille(int(page.Taille.width() / 25.4 * dpi + 0.5), int(page.Taille.height() / 25.4 * dpi + 0.5));
    QImage image(taille, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the page itself paints no paper background.
    image.fill(Qt::white);
    const int dpm = int(dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    QPainter p(&image);
    PeintPage(p, page, QRectF(QPointF(0, 0), QSizeF(taille)));
    p.end();
    return image;
}

namespace {

QString Xml(const QString &t) { return t.toHtmlEscaped(); }

// The values are escaped because they land inside XML. Passing them to a single arg() call keeps a
// "%1" typed in a title from being replaced in turn.
QByteArray Xmp(const TProprietesPdf &pp)
{
    const QString xmp = QStringLiteral(
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
        "    xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
        "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
        "   <dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
        "   <dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%3</rdf:li></rdf:Alt></dc:description>\n"
        "   <xmp:CreatorTool>%4</xmp:CreatorTool>\n"
        "   <pdf:Producer>%4</pdf:Producer>\n"
        "  </rdf:Description>\n"
        " </rdf:RDF>\n"
        "</x:xmpmeta>\n"
        "<?xpacket end=\"w\"?>")
                            .arg(Xml(pp.Titre), Xml(pp.Auteur), Xml(pp.Sujet), Xml(pp.Createur));
    return xmp.toUtf8();
}

// A PDF text string: UTF-16BE with its byte-order mark, as a hexadecimal string.
QByteArray TextePdf(const QString &t)
{
    // "É" gives <feff00c9>. The hexadecimal form needs no escaping of parentheses or backslashes,
    // and an empty text still yields a valid string, <feff>.
    QByteArray octets("\xFE\xFF", 2);
    for (QChar c : t) {
        octets.append(char(c.unicode() >> 8));
        octets.append(char(c.unicode() & 0xFF));
    }
    return '<' + octets.toHex() + '>';
}

// Qt's writer fills the document information with the title and creator only.
// An incremental update (a standard PDF revision appended to the file) adds the
// author and the subject without rewriting what Qt wrote.
QString AjouteInformations(const QString &chemin, const TProprietesPdf &pp)
{
    // Returns an empty string on success, otherwise the cause, which EcritPdf places in its
    // message.
    QFile f(chemin);
    if (!f.open(QIODevice::ReadWrite))
        return f.errorString();
    const QByteArray pdf = f.readAll();
    // The last trailer is the one in force, hence the searches from the end. A missing startxref
    // gives -1 and is caught by the order test below.
    const qsizetype posTrailer = pdf.lastIndexOf("trailer");
    const qsizetype posStart = pdf.lastIndexOf("startxref");
    if (posTrailer < 0 || posStart < posTrailer)
        return QStringLiteral("structure inattendue");
    const QByteArray trailer = pdf.mid(posTrailer, posStart - posTrailer);
    static const QRegularExpression reSize(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression reRoot(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    static const QRegularExpression reXref(QStringLiteral("startxref\\s+(\\d+)"));
    const auto mSize = reSize.match(QString::fromLatin1(trailer));
    const auto mRoot = reRoot.match(QString::fromLatin1(trailer));
    const auto mXref = reXref.match(QString::fromLatin1(pdf.mid(posStart)));
    if (!mSize.hasMatch() || !mRoot.hasMatch() || !mXref.hasMatch())
        return QStringLiteral("structure inattendue");
    // Size is one more than the highest object number, so it is the first free one. With /Size 20
    // the new object is 20 and the new trailer announces 21.
    const int taille = mSize.captured(1).toInt();
    QByteArray ajout = "\n";
    // Offsets count from the start of the file and include the leading line feed: after 5000
    // existing bytes the object begins at 5001. Anything added to `ajout` earlier would shift
    // them.
    const qint64 offsetObjet = pdf.size() + ajout.size();
    ajout += QByteArray::number(taille) + " 0 obj\n<<\n/Title " + TextePdf(pp.Titre) + "\n/Author " + TextePdf(pp.Auteur)
             + "\n/Subject " + TextePdf(pp.Sujet) + "\n/Creator " + TextePdf(pp.Createur) + "\n/Producer "
             + TextePdf(pp.Createur) + "\n>>\nendobj\n";
    const qint64 offsetXref = pdf.size() + ajout.size();
    // A table entry must be exactly 20 bytes, hence the ten-digit padding and the space before the
    // line feed. Readers start from this trailer: it repeats Root, and Prev leads to the former
    // table for the other objects. Info now points to the new dictionary, which is why title and
    // creator are written again.
    ajout += "xref\n" + QByteArray::number(taille) + " 1\n" + QByteArray::number(offsetObjet).rightJustified(10, '0')
             + " 00000 n \ntrailer\n<<\n/Size " + QByteArray::number(taille + 1) + "\n/Root " + mRoot.captured(1).toLatin1()
             + "\n/Info " + QByteArray::number(taille) + " 0 R\n/Prev " + mXref.captured(1).toLatin1() + "\n>>\nstartxref\n"
             + QByteArray::number(offsetXref) + "\n%%EOF\n";
    if (!f.seek(pdf.size()) || f.write(ajout) != ajout.size())
        return f.errorString();
    return QString();
}

} // namespace

// Returns an empty string on success, otherwise a message for the user.
QString EcritPdf(const TDocumentPose &document, const QString &chemin, const TProprietesPdf &proprietes)
{
    {
        // The inner block destroys the writer, and so completes and closes the file, before it is
        // reopened for the addition. At this resolution one layout dot equals one device dot.
        QPdfWriter writer(chemin);
        writer.setResolution(int(Polices::PointsParPouce));
        writer.setTitle(proprietes.Titre);
        writer.setCreator(proprietes.Createur);
        writer.setDocumentXmpMetadata(Xmp(proprietes));
        if (!Imprime(document, writer))
            return QStringLiteral("Impossible d'écrire le fichier PDF \"%1\".").arg(chemin);
    }
    const QString erreur = AjouteInformations(chemin, proprietes);
    if (!erreur.isEmpty())
        return QStringLiteral("Impossible de compléter le fichier PDF \"%1\" : %2.").arg(chemin, erreur);
    return QString();
}

// Meant for a bare name, not a path, since separators are replaced too: "Bulletin 3/4" becomes
// "Bulletin 3-4". A name made only of blanks or control characters comes back empty.
QString NomFichierPropre(const QString &nom)
{
    QString propre;
    propre.reserve(nom.size());
    for (const QChar c : nom) {
        // The two Unicode separators have categories of their own, so the control test does not
        // cover them.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            propre += QLatin1Char(' ');
        else
            propre += QStringLiteral("/\\:*?\"<>|").contains(c) ? QLatin1Char('-') : c;
    }
    // Trimming comes last so that spaces born from control characters at either end go too.
    return propre.trimmed();
}

} // namespace Rapport
