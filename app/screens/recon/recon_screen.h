#pragma once
// The section "recon", the page «Сверка»: the open shift's money per method
// as Langame's shift report has it and as Tillora recorded it, the
// difference and each of its causes, the sales Langame lacks and the ones
// recorded twice. From 760 px of its own width the comparison is a table
// whose cause lines open in place; narrower, stacked cards. Lines opened
// stay open across the 30 s re-reads.

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

#include "core/data/recon.h"
#include "widgets/kit_page.h"

class AsyncView;
class QVBoxLayout;

// The comparison: the table or the cards, by its own width.
class ReconCompare : public QWidget {
    Q_OBJECT
public:
    static constexpr int tableFrom = 760;

    // open: the keys of the lines or cards shown open, kept by the screen.
    ReconCompare(QSet<QString> *tableOpen, QSet<QString> *cardsOpen, QWidget *parent = nullptr);
    void setData(const Recon &recon);
    bool wide() const { return _wide; }
    static bool wideAt(int width) { return width >= tableFrom; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    QWidget *table();
    QWidget *cards();

    QSet<QString> *_tableOpen;
    QSet<QString> *_cardsOpen;
    std::optional<Recon> _recon;
    bool _wide = false;
    QVBoxLayout *_column;
};

class ReconScreen : public KitPage {
    Q_OBJECT
public:
    explicit ReconScreen(QWidget *parent = nullptr);

    const QSet<QString> &expanded() const { return _expanded; }
    ReconCompare *compare() const { return _compare; }

private:
    QWidget *build(const Recon &recon);
    void setData(const Recon &recon);

    QSet<QString> _expanded;  // lines open in the table
    QSet<QString> _openCards; // cards open in the narrow layout
    bool _dupsOpen = false;
    std::optional<Recon> _shown;
    AsyncView *_view;
    QPointer<QWidget> _body;
    QVBoxLayout *_bodyColumn = nullptr;
    QPointer<ReconCompare> _compare;
};
