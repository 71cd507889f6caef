#pragma once
// The one card with a title: the title (a subtitle under it), an optional view
// beside it, an optional bronze link at the right, and a column of rows under
// a gap. InfoCard (dashboards) and Block (section pages) are its two looks.

#include <QColor>
#include <QMargins>
#include <functional>
#include <optional>

#include "core/theme.h"
#include "widgets/tl_card.h"

class QAbstractButton;
class QBoxLayout;
class CardHeadLayout;
class QLabel;
class WrapLayout;

class TitledCard : public TlCard {
    Q_OBJECT
public:
    struct Look {
        QMargins padding;
        TextStyle title;
        int gap = 0;                      // between the head and the first row
        bool trailingBesideTitle = false; // next to the title, else at the far right
    };
    // Dashboard cards: 22 × 20 padding, a plain title, rows 14 under it.
    static Look infoLook();
    // Section page blocks: 20 padding, a bold title, rows 16 under it.
    static Look blockLook();

    TitledCard(const QString &title, const Look &look, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    void setTrailing(QWidget *trailing);
    // A bronze text at the right of the head; setting it again replaces the action.
    void setLink(const QString &text, std::function<void()> onLink);
    // Colours the edge (at 35 %) instead of the card's own.
    void setAccent(std::optional<QColor> accent);
    void addWidget(QWidget *child);
    void addLayout(QLayout *child);

    QAbstractButton *link() const { return _link; }
    QString title() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void openRows();

    Look _look;
    CardHeadLayout *_head;
    QBoxLayout *_titles;
    WrapLayout *_titleWrap = nullptr;
    QLabel *_title;
    QLabel *_subtitle = nullptr;
    QAbstractButton *_link = nullptr;
    std::optional<QColor> _accent;
    bool _hasRows = false;
};
