#pragma once
// A long list of two-line rows drawn by one widget (the stock journal, the
// household moves): a bold title over a grey line on the left, a coloured
// figure over a grey note on the right. Hundreds of rows cost one widget,
// and only the rows in view are painted.

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class LineRows : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QString title;
        QString sub;
        QString figure;
        QColor figureColor;
        QString figureSub; // may be empty
    };
    static constexpr int rowHeight = 58;

    explicit LineRows(QList<Row> rows, QWidget *parent = nullptr);
    const QList<Row> &rows() const { return _rows; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return int(_rows.size()) * rowHeight; }
    QSize sizeHint() const override { return {320, heightForWidth(320)}; }
    QSize minimumSizeHint() const override { return {200, heightForWidth(200)}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Row> _rows;
};
