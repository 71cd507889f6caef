#pragma once
// A card tinted with the colour of what it tells (an order that waits, a PC
// to clean): the colour at 8 % as its fill (none once the thing is done),
// at half strength as its edge, radius 14. A lead column at the left, the
// lines in the middle, the controls at the right; with a tap action the
// whole card reacts.

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;

class ToneCard : public QWidget {
    Q_OBJECT
public:
    explicit ToneCard(const QColor &tone, bool filled = true, QWidget *parent = nullptr);

    QColor tone() const { return _tone; }
    void setLead(QWidget *lead);
    QVBoxLayout *middle() const { return _middle; }
    void addTrailing(QWidget *trailing);
    void setOnTap(std::function<void()> onTap);

    // The lead column: a small grey label over a large bold value (in tone
    // when given).
    static QWidget *lead(const QString &label, const QString &value, std::optional<QColor> tone = std::nullopt);

    static constexpr int radius = 14;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    QColor _tone;
    bool _filled;
    QHBoxLayout *_row;
    QVBoxLayout *_middle;
    QVBoxLayout *_trailing;
    std::function<void()> _onTap;
};
