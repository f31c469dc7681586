#pragma once
// One prepared page drawn on screen at a zoom, with an optional highlighted item (the last
// text found).
#include "report/prepared.h"

#include <QWidget>

namespace report {

class PageView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMargin = 12; // grey border around the paper, in pixels

    explicit PageView(QWidget *parent = nullptr);

    void setPage(const PreparedPage *page, const QSizeF &pageMm);
    void setPxPerMm(double pxPerMm);
    double pxPerMm() const { return m_pxPerMm; }
    void setHighlight(const PreparedItem *item);
    QRect highlightRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const PreparedPage *m_page = nullptr;
    QSizeF m_pageMm;
    double m_pxPerMm = 96 / 25.4;
    const PreparedItem *m_highlight = nullptr;
};

} // namespace report
