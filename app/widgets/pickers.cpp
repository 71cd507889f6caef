/*
 * Lets the user pick a photo or document through a file dialog and hands the path to readPhoto or
 * readDoc. Both coroutines reach the dialog through ask(), which uses the replaceable function
 * kept in askFile() if one is set. pickDoc first awaits a choice sheet, and its photo branch runs
 * through takePhoto. Callers get an empty result for a cancel and for a reported failure alike;
 * tell() shows the difference.
 */
#include "widgets/pickers.h"

#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/theme.h"
#include "widgets/list_row.h"
#include "widgets/sheet.h"
#include "widgets/start_folder.h"
#include "widgets/text_style.h"
#include "widgets/toast.h"

namespace {

Pickers::AskFile &askFile()
{
    // Created on first use, so setAskFile works however early it is called; it starts empty, which
    // means the system dialog.
    static Pickers::AskFile ask;
    return ask;
}

std::optional<QString> ask(QWidget *parent, const QString &title, const QString &filter, bool photo)
{
    // The replacement is not told about photo, which serves just to choose the system dialog's
    // starting folder.
    if (askFile())
        return askFile()(parent, title, filter);
    const QString path = QFileDialog::getOpenFileName(parent, title, Pickers::startFolder(photo), filter);
    // The system dialog reports a cancel as an empty path.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

// A failure is told only while the page that asked is still on screen.
void tell(const QPointer<QWidget> &context, const QString &prefix, const QString &text)
{
    if (context && context->isVisible())
        toast(context, prefix + text);
}

// The rows of the choice sheet; closes it with "photo" or "file".
QWidget *choiceSheet(const QString &title)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);
    auto *head = new QLabel;
    // Plain text keeps a caller's title from being read as markup.
    head->setTextFormat(Qt::PlainText);
    head->setText(title);
    setTextStyle(head, Tl::Text::titleBold);
    head->setContentsMargins(12, 4, 12, 8);
    column->addWidget(head);
    const auto row = [content, column](const QString &key, const QString &icon, const QString &text,
                                       const QString &choice) {
        auto *r = new ListRow(key, icon, text);
        r->setObjectName(key);
        r->setRoundedHover(true);
        // The host is looked up at click time, because the content is built before showSheet
        // receives it. Using content as the connection's context ends the connection with the
        // sheet's content.
        QObject::connect(r, &QAbstractButton::clicked, content, [content, choice] {
            if (SheetHost *host = SheetHost::of(content))
                host->finish(QVariant(choice));
        });
        column->addWidget(r);
    };
    row(QStringLiteral("docPhoto"), QStringLiteral("photo_camera"), QStringLiteral("Фото с компьютера"),
        QStringLiteral("photo"));
    row(QStringLiteral("docFile"), QStringLiteral("description"), QStringLiteral("Выбрать файл — PDF или фото"),
        QStringLiteral("file"));
    return content;
}

// The picker proper, without telling failures.
QCoro::Task<std::optional<QString>> photoOrNothing(QPointer<QWidget> context)
{
    // The dialog can run its own event loop, during which the page may go away; hence the QPointer
    // instead of a raw pointer.
    const auto path = ask(context, QStringLiteral("Фото"), Pickers::imageFilter(), true);
    if (!path)
        co_return std::nullopt;
    co_return co_await readPhoto(*path);
}

} // namespace

namespace Pickers {
void setAskFile(AskFile a) { askFile() = std::move(a); }
QString imageFilter()
{
    return QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp *.webp *.gif *.tif *.tiff *.apng)");
}
// Narrower than imageFilter(): a bmp, gif or tiff is offered by the photo choice but not here.
QString docFilter() { return QStringLiteral("PDF или фото (*.pdf *.jpg *.jpeg *.png *.webp)"); }

} // namespace Pickers

QCoro::Task<std::optional<QString>> takePhoto(QWidget *context)
{
    QPointer<QWidget> guard(context);
    try {
        // The co_await must stay inside the try: an exception from the awaited task is rethrown at
        // this point, where the handlers below can catch it.
        co_return co_await photoOrNothing(guard);
    } catch (const PickError &e) {
        tell(guard, QStringLiteral("Фото: "), e.text());
    } catch (const std::exception &e) {
        tell(guard, QStringLiteral("Фото: "), QString::fromUtf8(e.what()));
    } catch (...) {
        // Nothing else reaches the caller: no photo is all it needs to know.
    }
    co_return std::nullopt;
}

// title is taken by value because it is read again after the sheet has been awaited, when a
// caller's temporary would be gone.
QCoro::Task<std::optional<PickedDoc>> pickDoc(QWidget *context, QString title)
{
    QPointer<QWidget> guard(context);
    const auto choice = co_await showSheet(context, choiceSheet(title));
    // Stops both when the sheet closed without a choice and when the page vanished while it was
    // open.
    if (!guard || !choice)
        co_return std::nullopt;
    if (choice->toString() == QLatin1String("photo")) {
        const auto photo = co_await takePhoto(guard);
        // takePhoto has already told any failure, so nothing is added here.
        if (!photo)
            co_return std::nullopt;
        // The photo comes back as encoded data without its path, so the document gets a fixed
        // name.
        co_return PickedDoc{*photo, true, QStringLiteral("фото.jpg")};
    }
    try {
        const auto path = ask(guard, title, Pickers::docFilter(), false);
        if (!path)
            co_return std::nullopt;
        co_return co_await readDoc(*path);
    } catch (const PickError &e) {
        tell(guard, QStringLiteral("Файл: "), e.text());
    } catch (const std::exception &e) {
        tell(guard, QStringLiteral("Файл: "), QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}
