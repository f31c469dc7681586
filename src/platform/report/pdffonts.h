#pragma once
// The fonts of an exported PDF. Each face a report uses is embedded once, with only the
// glyphs it shows; each size of it is a font of its own in the document, whose widths are
// the advances drawText used at that size, so that glyphs land where the printout has them.
// Pages are laid out on several threads at once, each noting its fonts in a PdfFonts of its
// own; the document's is all of them merged.
#include "report/textplacement.h"

#include <QHash>
#include <QRawFont>
#include <map>
#include <tuple>
#include <vector>

namespace report {

class PdfDocument;

// How far Qt leans a face it slants for italic: x moves by this much of y.
constexpr double kFakedSlant = 0.3;

class PdfFonts {
public:
    // Notes the run's face, size, glyphs and the characters they stand for (asked of `texts`
    // when a glyph's are not known yet), and gives what a
    // page writes for it: the font's resource name and size, the glyphs, with the corrections
    // that keep each one at its own position, as a text-showing array, and the style Qt fakes
    // for a face that lacks it.
    PlacedGlyphs place(const QGlyphRun &run, const TextPlacer::TextsOf &texts);
    // Lets go of the fonts `place` was given, keeping what it noted; called on the thread that
    // laid them out, before it ends (a font belongs to its thread).
    void releaseFonts() { m_sizes.clear(); }
    // Adds what another thread's pages used.
    void merge(const PdfFonts &other);

    // False when a face cannot be embedded (neither TrueType nor CFF outlines, or more glyphs
    // than a two-byte code can name): the document must then be written another way. Known
    // as soon as a page shows such a face.
    bool embeddable() const { return m_embeddable; }

    // Writes every face and size (once the pages are done, on one thread); returns the
    // entries of the fonts' resource dictionary.
    QByteArray write(PdfDocument &document);

private:
    struct FaceKey {
        QString family, style;
        int weight;
        int italic;
        bool operator<(const FaceKey &o) const
        {
            return std::tie(family, style, weight, italic) < std::tie(o.family, o.style, o.weight, o.italic);
        }
    };
    struct Face {
        std::map<quint32, QString> characters; // glyph -> what it stands for
        std::map<double, std::map<quint32, double>> widths; // size -> glyph -> advance (1/1000)
        bool checked = false, outlines = false; // whether it has outlines a PDF can carry
    };
    // A face at a size, as this thread meets it.
    struct Size {
        Face *face;
        double pixelSize;
        QByteArray name;
        std::map<quint32, double> *widths;
        bool slanted;      // italic asked of a face without it
        double boldOffset; // bold asked of a face without it: where the second stroke goes
    };
    Size &sizeOf(const QRawFont &font);
    static void noteCharacters(Face &face, quint32 glyph, QStringView text);
    static QByteArray resourceName(const FaceKey &key, double size);
    static QRawFont rawFontOf(const FaceKey &key);
    int writeFace(PdfDocument &document, const FaceKey &key, const Face &face,
                  const QByteArray &baseName, int *toUnicode, bool *cff);

    std::map<FaceKey, Face> m_faces; // in a fixed order, so the file comes out the same
    QHash<QRawFont, Size> m_sizes;
    bool m_embeddable = true;
};

} // namespace report
