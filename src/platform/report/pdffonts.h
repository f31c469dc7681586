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

class PdfFonts {
public:
    // Notes the run's face, size, glyphs and (from `text`) the characters they stand for, and
    // gives what a page writes for it: the font's resource name and size, and the glyphs, with
    // the corrections that keep each one at its own position, as a text-showing array.
    PlacedGlyphs place(const QGlyphRun &run, const QString &text);
    // Lets go of the fonts `place` was given, keeping what it noted; called on the thread that
    // laid them out, before it ends (a font belongs to its thread).
    void releaseFonts() { m_sizes.clear(); }
    // Adds what another thread's pages used.
    void merge(const PdfFonts &other);

    // False when a face cannot be embedded (no TrueType outlines, or more glyphs than a
    // two-byte code can name): the document must then be written another way.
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
        std::map<quint32, char16_t> characters; // glyph -> what it stands for
        std::map<double, std::map<quint32, double>> widths; // size -> glyph -> advance (1/1000)
    };
    // A face at a size, as this thread meets it.
    struct Size {
        Face *face;
        double pixelSize;
        QByteArray name;
        std::map<quint32, double> *widths;
    };
    Size &sizeOf(const QRawFont &font);
    static void noteCharacter(Face &face, quint32 glyph, char16_t c);
    static QByteArray resourceName(const FaceKey &key, double size);
    static QRawFont rawFontOf(const FaceKey &key);
    int writeFace(PdfDocument &document, const FaceKey &key, const Face &face,
                  const QByteArray &baseName, int *toUnicode);

    std::map<FaceKey, Face> m_faces; // in a fixed order, so the file comes out the same
    QHash<QRawFont, Size> m_sizes;
    bool m_embeddable = true;
};

} // namespace report
