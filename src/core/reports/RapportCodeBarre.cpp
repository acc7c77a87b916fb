/*
 * Turns a text into the rectangles of a bar code through the Zint library. Encode answers from a
 * cache and calls EncodeZint on a miss; failures travel in the result's Erreur and are cached like
 * successes.
 */
#include "core/reports/RapportCodeBarre.h"

#include <QHash>
#include <zint.h>

namespace CodeBarre {

namespace {

TSymbole EncodeZint(const QString &symbologie, const QString &donnees)
{
    TSymbole s;
    zint_symbol *symbole = ZBarcode_Create();
    if (!symbole) {
        s.Erreur = QStringLiteral("mémoire insuffisante");
        return s;
    }
    QByteArray source = donnees.toLatin1();
    if (symbologie == QLatin1String("code39")) {
        symbole->symbology = BARCODE_CODE39;
        symbole->option_2 = Code39AvecControle ? 1 : 0;
    } else {
        // Any symbology other than "code39" is treated as Codabar, whose data needs a start and a
        // stop character.
        symbole->symbology = BARCODE_CODABAR;
        source = CodabarDebut + source + CodabarFin;
    }
    symbole->show_hrt = 0;
    symbole->height = 50;
    const int rc = ZBarcode_Encode_and_Buffer_Vector(symbole, reinterpret_cast<const unsigned char *>(source.constData()),
                                                     int(source.size()), 0);
    // Codes below ZINT_ERROR are at most warnings, for which Zint still produces a symbol.
    if (rc >= ZINT_ERROR || !symbole->vector) {
        s.Erreur = QString::fromLatin1(symbole->errtxt);
    } else {
        // The vector output is scaled by 2 (one module is two units wide).
        const double echelle = symbole->scale > 0 ? 2.0 * symbole->scale : 2.0;
        // At scale 1 the divisor is 2, so a bar 4 units wide becomes 2 modules.
        for (const zint_vector_rect *r = symbole->vector->rectangles; r; r = r->next)
            s.Barres.append(QRectF(r->x / echelle, r->y / echelle, r->width / echelle, r->height / echelle));
        s.Largeur = symbole->vector->width / echelle;
        s.Hauteur = symbole->vector->height / echelle;
        // The text as given, without the start and stop characters added for Codabar.
        s.TexteLisible = donnees;
        s.Valide = !s.Barres.isEmpty();
    }
    ZBarcode_Delete(symbole);
    return s;
}

} // namespace

TSymbole Encode(const QString &symbologie, const QString &donnees)
{
    static QHash<QString, TSymbole> cache;
    // The line break keeps the parts apart: without it, "ab" with "c" and "a" with "bc" would
    // share a key.
    const QString cle = symbologie + QLatin1Char('\n') + donnees;
    auto it = cache.constFind(cle);
    if (it != cache.constEnd())
        return *it;
    TSymbole s = EncodeZint(symbologie, donnees);
    // Emptying the whole cache bounds its memory without tracking which entries are in use.
    if (cache.size() > 5000)
        cache.clear();
    cache.insert(cle, s);
    return s;
}

} // namespace CodeBarre
