#pragma once
// A wrapped text in runs of their own font and colour (a bold name, then a
// small muted note), laid out by one QTextLayout. A rich-text label drew the
// same through a whole text document, laying it out a score of times while a
// page was built; this measures once per width asked, and texts that look the
// same share their measurements (a page opened again measures nothing).

#include <QColor>
#include <QFont>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QTextLayout;
template <class Look>
class SharedMeasures;

class RunText : public QWidget {
    Q_OBJECT
public:
    struct Run {
        QString text;
        QFont font;
        QColor color;
    };

    explicit RunText(const QList<Run> &runs, QWidget *parent = nullptr);
    ~RunText() override;

    // The runs' text as one plain string.
    QString text() const { return _text; }

    // Forgets the shared measurements (benchmarks).
    static void forgetAll();

    QSize sizeHint() const override;        // on one line
    QSize minimumSizeHint() const override; // the longest word
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    // Lays the text out at width (no limit when negative); its size. A word
    // too long for the width breaks unless wordsWhole.
    QSizeF layOut(QTextLayout &layout, qreal width, bool wordsWhole = false) const;

    // What the measurements depend on: each run's text and font.
    struct Look {
        QStringList texts;
        QList<QFont> fonts;
        bool operator==(const Look &) const = default;
        friend size_t qHash(const Look &l, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, l.texts, l.fonts);
        }
    };
    static SharedMeasures<Look> &table();

    QList<Run> _runs;
    QString _text;
    Look _look;
};
