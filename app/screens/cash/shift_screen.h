#pragma once
// The shift section: the working page of the running shift. While no shift is
// open it is the opening view; with an open shift, four tabs: the cash
// operations, the shift's history, the bar recount and the shift close.
// The page follows the shift provider; its only own state is the tab shown.

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/shift.h"
#include "widgets/kit_page.h"
#include "widgets/page_tabs.h"

class AsyncView;
class Reveal;
class QVBoxLayout;

class ShiftScreen : public QWidget {
    Q_OBJECT
public:
    explicit ShiftScreen(QWidget *parent = nullptr);

    AsyncView *body() const { return _body; }
    QString tab() const { return _tab; }

    // The tabs in display order (key, label).
    static const PageTabs::Tabs &tabs();
    // The tile icon of a cash operation type (an unknown type: up and down).
    static QString opIcon(const QString &type);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    AsyncView *_body;
    // Lives with the page, so a shift closed and opened again while the
    // section is shown comes back on the same tab.
    QString _tab = QStringLiteral("ops");
};

// The page of an open shift: the tab strip and the selected tab's content.
class ShiftPage : public KitPage {
    Q_OBJECT
public:
    ShiftPage(const ShiftState &state, const QString &tab, QWidget *parent = nullptr);

    // Brings the shown tab up to date; rebuilds its content only when what
    // it shows changed.
    void setState(const ShiftState &state);
    void selectTab(const QString &key);

    PageTabs *tabStrip() const { return _tabs; }
    QString tab() const { return _tab; }
    // The shown tab's content (its objectName is the tab's key).
    QWidget *content() const { return _content; }

Q_SIGNALS:
    void tabChanged(const QString &key);

private:
    // What the shown tab's content depends on; a change rebuilds it.
    struct Inputs {
        bool mayClose = false;
        bool mayWork = false; // the drawer's fixed tiles
        QList<AllowedOp> ops;
        bool advance = false; // the advance tile
        bool operator==(const Inputs &) const = default;
    };
    Inputs contentInputs() const;
    void showTab();
    void fillContent();
    QWidget *opsView();
    void fillTiles();
    QWidget *closeView();
    QCoro::Task<> openOp(AllowedOp op);
    QCoro::Task<> giveAdvance();

    ShiftState _state;
    QString _tab;
    PageTabs *_tabs;
    QVBoxLayout *_slot;
    Reveal *_reveal = nullptr;
    QWidget *_content = nullptr;
    QVBoxLayout *_contentLayout = nullptr;
    // The operations tab's tiles (gone with the tab's content).
    QPointer<QWidget> _tiles;
    Inputs _shownInputs;
};
