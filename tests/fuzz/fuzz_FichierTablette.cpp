// Fuzz target of the tablet-file reader: any bytes give either a table whose
// every value can be read or EFichierTablette, never a crash, a read outside
// the file or a huge allocation.
//
// Built with libFuzzer (clang -fsanitize=fuzzer -DSCOLARO_LIBFUZZER) it is a
// plain libFuzzer target. Otherwise it carries its own small mutator:
//   fuzz_FichierTablette [seconds]   (default 10)
// mutates valid files for that long and prints how many inputs it ran.
#include "core/platform/FichierTablette.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QtEndian>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {
// Reads every cell of every row with the accessor that fits its column's declared type, so a file
// that opens but holds a bad cell is tried as well. Only EFichierTablette counts as a proper
// refusal; another exception leaves this function and ends the run.
void essaie(const QByteArray &octets)
{
    try {
        const TLecteurTablette l = TLecteurTablette::Lit(octets, QStringLiteral("fuzz"));
        qsizetype somme = 0;
        for (int r = 0; r < l.NombreEnregistrements(); ++r) {
            for (int c = 0; c < l.Champs().size(); ++c) {
                switch (l.Champs().at(c).Type) {
                case TTypeChampTablette::Int32:
                    // The stored integer goes on to the pupil lookup, which so meets arbitrary
                    // keys.
                    somme += l.TrouveEleve(l.Entier(r, c));
                    break;
                case TTypeChampTablette::String:
                    somme += l.Texte(r, c).size();
                    break;
                case TTypeChampTablette::Blob:
                    somme += l.Blob(r, c).size();
                    break;
                }
            }
        }
        // The total has to be used somewhere, otherwise an optimiser could drop reads that have no
        // other effect.
        if (somme == -42)
            std::puts("");
    } catch (const EFichierTablette &) {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    essaie(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}

#ifndef SCOLARO_LIBFUZZER
int main(int argc, char **argv)
{
    // An argument that is not a number gives 0 from atof, and the loop then runs no input.
    const double secondes = argc > 1 ? std::atof(argv[1]) : 10.0;
    const TChampsTablette champs{{QStringLiteral("ELEVE_ID"), TTypeChampTablette::Int32, 0},
                                 {QStringLiteral("NOM"), TTypeChampTablette::String, 50},
                                 {QStringLiteral("PHOTO"), TTypeChampTablette::Blob, 0}};
    QList<QByteArray> graines;
    graines << EcritTableTablette(champs, {});
    graines << EcritTableTablette(champs, {{1, QStringLiteral("DUPONT Émile"), QByteArray(40, 'x')},
                                           {2, QString::fromUcs4(U"\U0001F600 a"), QByteArray()}});
    QList<QVariantList> beaucoup;
    // Sizes grow with the row: row 0 has an empty name and an empty blob, row 29 has 29 letters
    // and 87 bytes.
    for (int i = 0; i < 30; ++i)
        beaucoup.append({i, QString(i, QLatin1Char('n')), QByteArray(i * 3, char(i))});
    graines << EcritTableTablette(champs, beaucoup);

    // The fixed seed repeats the same sequence of draws on each run; only the number of inputs
    // depends on the time given.
    std::mt19937 alea(12345);
    // Draws from 0 to n - 1, and gives 0 when n is 0 or less, which avoids a modulo by zero.
    const auto au = [&](int n) { return n <= 0 ? 0 : int(alea() % unsigned(n)); };
    static const quint32 valeurs[] = {0, 1, 0x7f, 0x80, 0xff, 0x7fffffff, 0x80000000u, 0xffffffffu, 1048576, 1048577, 65, 64};
    QElapsedTimer t;
    t.start();
    long long n = 0;
    while (t.elapsed() < qint64(secondes * 1000)) {
        QByteArray b = graines.at(au(int(graines.size())));
        const int nbMutations = 1 + au(4);
        // A cut at position 0 empties the buffer; the loop must then stop, as no byte is left to
        // index.
        for (int m = 0; m < nbMutations && !b.isEmpty(); ++m) {
            const int p = au(int(b.size()));
            switch (au(6)) {
            case 0:
                b[p] = char(b[p] ^ char(1 << au(8)));
                break;
            case 1:
                b[p] = char(alea());
                break;
            case 2:
                b.truncate(p);
                break;
            case 3:
                b.insert(p, QByteArray(1 + au(8), char(alea())));
                break;
            case 4:
                b.remove(p, 1 + au(8));
                break;
            case 5:
                // The four bytes must fit in the buffer: with 10 bytes, p may be 6 at most, and a
                // later position leaves the input unchanged.
                if (p + 4 <= b.size())
                    qToBigEndian<quint32>(valeurs[au(int(std::size(valeurs)))], b.data() + p);
                break;
            }
        }
        essaie(b);
        ++n;
    }
    std::printf("fuzz_FichierTablette: %lld inputs in %.0f s, no fault\n", n, secondes);
    return 0;
}
#endif
