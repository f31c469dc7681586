#pragma once
// One page of a report as the body of a word-processing document. Each band line flows as
// one paragraph of exact height, its texts placed by tab stops where the preview has them
// (right tabs for right-aligned amounts, centre tabs for centred texts) and its fill as the
// paragraph's shading; only what cannot flow (a box with borders, a text of several lines,
// texts that overlap) is a frame placed on the page. Flowing text is what word processors
// lay out fast: a document of thousands of frames takes them minutes to open.
#include "report/prepared.h"

class QXmlStreamWriter;

namespace report::docx {

int twips(double mm);

struct FlowLine;

class PageWriter {
public:
    PageWriter(QXmlStreamWriter &x, const PageSetup &page) : m_x(x), m_page(page) {}
    // The page's paragraphs; every page after the first begins on a new page.
    void write(const PreparedPage &page, bool newPage);

private:
    void beginParagraph(bool &breakBefore);
    void writeSpacer(int height, bool &breakBefore, int &cursor);
    void writeLine(const FlowLine &line, bool &breakBefore, int &cursor);

    QXmlStreamWriter &m_x;
    const PageSetup &m_page;
};

} // namespace report::docx
