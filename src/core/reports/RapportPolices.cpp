/*
 * Loads the font files once through QFontDatabase and turns a template's font name into an
 * installed family, then into a QFont sized in layout dots. Each entry point goes through one
 * shared static record, so whichever is called first does the loading. A missing file lowers a
 * flag and leads to a fallback family instead of stopping.
 */
#include "core/reports/RapportPolices.h"

#include <QFontDatabase>
#include <QHash>
#include <QtDebug>

namespace Polices {

namespace {

struct TFamilles
{
    QString Tahoma, Arial;
    bool Complet = true;
};

// Returns the family of the first file that yields one. `complet` is only ever lowered, so
// successive calls can share it.
QString Charge(const QStringList &fichiers, bool &complet)
{
    QString famille;
    for (const QString &f : fichiers) {
        const int id = QFontDatabase::addApplicationFont(f);
        if (id < 0) {
            qWarning("Police absente : %s", qPrintable(f));
            complet = false;
            continue;
        }
        const QStringList familles = QFontDatabase::applicationFontFamilies(id);
        if (famille.isEmpty() && !familles.isEmpty())
            famille = familles.first();
    }
    return famille;
}

const TFamilles &Familles()
{
    static const TFamilles familles = [] {
        TFamilles f;
        // Wine's bold face has the bold advances but outlines as thin as the regular
        // ones, so bold Tahoma is emboldened from the regular face instead.
        f.Tahoma = Charge({QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")}, f.Complet);
        const QString lib = QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-");
        f.Arial = Charge({lib + QStringLiteral("Regular.ttf"), lib + QStringLiteral("Bold.ttf"),
                          lib + QStringLiteral("Italic.ttf"), lib + QStringLiteral("BoldItalic.ttf")},
                         f.Complet);
        // Arial must be settled before Tahoma, which falls back to whatever Arial became.
        if (f.Arial.isEmpty())
            f.Arial = QStringLiteral("DejaVu Sans");
        if (f.Tahoma.isEmpty())
            f.Tahoma = f.Arial;
        return f;
    }();
    return familles;
}

} // namespace

bool Initialise() { return Familles().Complet; }

QString Famille(const QString &nomModele)
{
    const TFamilles &f = Familles();
    if (nomModele.compare(QLatin1String("Tahoma"), Qt::CaseInsensitive) == 0)
        return f.Tahoma;
    if (nomModele.isEmpty() || nomModele.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return f.Arial;
    return nomModele;
}

QFont Police(const QString &nomModele, double taille, bool gras, bool italique, bool souligne)
{
    QFont p(Famille(nomModele));
    // 10 points give 10 * 1200 / 72 = 166.7, rounded to 167 dots. The minimum of 1 is there
    // because Qt refuses a pixel size of zero or less.
    p.setPixelSize(std::max(1, int(taille * PointsParPouce / 72.0 + 0.5)));
    p.setBold(gras);
    p.setItalic(italique);
    p.setUnderline(souligne);
    // Hinting would snap glyphs to the pixel grid of one device, and widths would no longer scale
    // evenly.
    p.setHintingPreference(QFont::PreferNoHinting);
    p.setKerning(true);
    return p;
}

} // namespace Polices
