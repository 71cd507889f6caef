#pragma once
// A shown window that a test lays a page into or opens sheets over, and what
// a test asks of it: a child by name, a press, the toast, the open sheet.

#include <QAbstractButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "support/test_scope.h"
#include "support/toast_text.h"
#include "widgets/sheet.h"

// The open sheet's content of type T over a page, if one is open and not closing.
template <class T>
T *openSheetOver(QWidget *over)
{
    for (SheetHost *h : SheetHost::openOver(over))
        if (!h->closing())
            if (auto *c = qobject_cast<T *>(h->content()))
                return c;
    return nullptr;
}
// No sheet is open over the page, or all are closing.
inline bool noSheetOver(QWidget *over)
{
    for (SheetHost *h : SheetHost::openOver(over))
        if (!h->closing())
            return false;
    return true;
}

// What fills a plain window edge to edge before it shows (nothing: empty).
struct Filled {
    QWidget *content = nullptr;
};

// A shown window of type Window (a screen, or a plain host) at a size, made
// from args.
template <class Window>
struct ShownPage {
    Window host;

    template <class... Args>
    explicit ShownPage(QSize size, Args &&...args) : host(std::forward<Args>(args)...)
    {
        host.resize(size);
        host.show();
    }
    ShownPage(QSize size, Filled fill)
    {
        if (fill.content) {
            auto *column = new QVBoxLayout(&host);
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(fill.content);
        }
        host.resize(size);
        host.show();
    }

    template <class T = QWidget>
    T *find(const QString &name) const
    {
        return host.template findChild<T *>(name);
    }
    // Clicks the button called name; the test fails when there is none.
    void press(const QString &name, int times = 1)
    {
        auto *button = find<QAbstractButton>(name);
        if (!button)
            QTest::qFail(qPrintable(QStringLiteral("no button %1").arg(name)), __FILE__, __LINE__);
        for (int i = 0; button && i < times; ++i)
            button->click();
    }
    QString toast() const { return toastText(const_cast<Window &>(host)); }

    // Opens form as a sheet over the window.
    template <class T>
    T *open(T *form)
    {
        openSheet(&host, form);
        return form;
    }
    // The open sheet's content of type T, if one is open and not closing.
    template <class T>
    T *sheet() const
    {
        return openSheetOver<T>(const_cast<Window *>(&host));
    }
    bool noSheet() const { return noSheetOver(const_cast<Window *>(&host)); }
};

// A plain shown window; content, when given, fills it.
struct ShownHost : ShownPage<QWidget> {
    explicit ShownHost(QSize size = {1000, 800}, QWidget *content = nullptr) : ShownPage(size, Filled{content}) {}
};

// A fresh scope that signs in and answers before the page that reads it is
// made (as a first base) and goes after it.
struct ServedScope {
    TestScope t;
    explicit ServedScope(const std::function<void(TestScope &)> &serve) { serve(t); }
};
