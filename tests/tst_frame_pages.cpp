// The main frame's pages against the window's width: a wide window reaches
// the phone layout whatever page it shows, and at a phone's width each page
// fits the window. Apart from tst_frame, so neither runs long.

#include <QScrollArea>
#include <QTest>

#include "core/theme.h"
#include "screens/frame/home_shell.h"
#include "support/app_frame.h"
#include "support/test_scope.h"
#include "widgets/page_tabs.h"
#include "widgets/skeleton.h"

class TestFramePages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A wide window asked for a phone's width gets it: the wide frame, once
    // hidden, holds no minimum of its own (the window stopped at 615 px).
    void narrowsToPhoneWidth()
    {
        AppFrame f(4);
        HomeShell *s = f.shell();
        QVERIFY(s->wide());
        f.app->resize(400, 800);
        QTRY_VERIFY(!s->wide());
        // The window's minimum follows once its layout has run again.
        QTRY_VERIFY(f.app->minimumWidth() <= 400);
        f.app->resize(400, 800);
        QTRY_COMPARE(f.app->width(), 400);
        f.app->resize(1280, 800);
        QTRY_VERIFY(s->wide());
    }

    // Dragging a wide window's edge reaches the narrow layout whatever page
    // is shown: the wide frame's minimum (915 px with a money page) held the
    // window above the breakpoint, so the phone layout was out of reach.
    void wideWindowShrinksPastTheBreakpoint_data()
    {
        QTest::addColumn<QString>("section");
        for (const char *key : {"home", "orvobank", "payments", "invoices", "staff", "reports"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }
    void wideWindowShrinksPastTheBreakpoint()
    {
        QFETCH(QString, section);
        AppFrame f(1);
        HomeShell *s = f.shell();
        s->go(section);
        QTRY_COMPARE(s->shown(), section);
        QVERIFY(s->wide());
        // The page's data is in, with whatever width its rows ask for.
        QTRY_VERIFY(s->page() && !s->page()->findChild<PageSkeleton *>() && !s->page()->findChild<Skeleton *>());
        QTRY_VERIFY(f.app->minimumSizeHint().width() < Tl::wideBreakpoint);
        f.app->resize(Tl::wideBreakpoint - 1, 800);
        QTRY_VERIFY(!s->wide());
        QCOMPARE(f.app->width(), Tl::wideBreakpoint - 1);
    }


    // At a phone's width a page fits the window: its rows wrap or shorten,
    // none runs past the right edge under a scroll area that cannot scroll
    // sideways (amounts and the calendar's last column were cut).
    void pagesFitAPhone_data()
    {
        QTest::addColumn<QString>("section");
        for (const char *key : {"home", "payments", "invoices", "orvobank", "staff"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }
    void pagesFitAPhone()
    {
        QFETCH(QString, section);
        AppFrame f(1, {}, {400, 800});
        HomeShell *s = f.shell();
        QVERIFY(!s->wide());
        s->go(section);
        QTRY_COMPARE(s->shown(), section);
        QTRY_VERIFY(s->page() && !s->page()->findChild<PageSkeleton *>() && !s->page()->findChild<Skeleton *>());
        QTRY_COMPARE(f.app->width(), 400);
        // What sticks out: the innermost widgets wider than their room.
        const auto overflow = [&] {
            QStringList out;
            for (QScrollArea *area : s->page()->findChildren<QScrollArea *>()) {
                if (!area->isVisible() || area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff || !area->widget())
                    continue;
                // A tab strip wider than the phone is dragged sideways, its
                // hidden side faded: it scrolls by design.
                if (qobject_cast<PageTabs *>(area->parentWidget()))
                    continue;
                const int room = area->viewport()->width();
                if (area->widget()->width() <= room)
                    continue;
                for (QWidget *w : area->widget()->findChildren<QWidget *>()) {
                    if (!w->isVisible() || w->minimumSizeHint().width() <= room - 2 * Tl::pageMarginNarrow)
                        continue;
                    const auto kids = w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
                    if (std::none_of(kids.begin(), kids.end(), [&](QWidget *k) {
                            return k->isVisible() && k->minimumSizeHint().width() > room - 2 * Tl::pageMarginNarrow;
                        }))
                        out << QStringLiteral("%1 '%2' %3").arg(QString::fromLatin1(w->metaObject()->className()),
                                                                  w->objectName()).arg(w->minimumSizeHint().width());
                }
                out << QStringLiteral("%1: %2 in %3").arg(area->objectName()).arg(area->widget()->width()).arg(room);
            }
            return out;
        };
        QTRY_VERIFY2(overflow().isEmpty(), qPrintable(overflow().join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TestFramePages)
#include "tst_frame_pages.moc"
