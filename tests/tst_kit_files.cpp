// The photo and document fields with the system dialog answered by the test,
// the server file opener (in-app page, the system's handler, refused links)
// and the hall photo's token.

#include <QAbstractButton>
#include <QBuffer>
#include <QDir>
#include <QStandardPaths>
#include <QImageWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/platform.h"
#include "core/server_files.h"
#include "support/test_scope.h"
#include "support/toast_text.h"
#include "widgets/doc_field.h"
#include "widgets/field_button.h"
#include "widgets/image_overlay.h"
#include "widgets/photo_field.h"
#include "widgets/pickers.h"
#include "widgets/start_folder.h"
#include "widgets/server_file.h"
#include "widgets/server_photo.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"
#include "widgets/zoom_image.h"

namespace {

// Stands in for the system's link launcher so that no test opens a real program. It keeps each
// address it is handed and gives back a reply that the running test chooses.
class FakeUrls : public UrlLauncher {
public:
    bool open(const QUrl &url) override
    {
        // The address is recorded before the reply goes back, so an attempt answered with false
        // counts as well. The openFile rows rely on this to tell one attempt from two.
        opened << url;
        return answer;
    }
    QList<QUrl> opened;
    bool answer = true;
};

// Encodes a picture of one flat colour in memory, so the tests need no picture files on disk; only
// the size matters to them.
QByteArray png(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 60));
    QByteArray out;
    // The buffer writes straight into out through the pointer. It is declared after out, so it is
    // destroyed first and never points at a dead array.
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return out;
}

// Writes the bytes into the temporary folder and returns the full path. The file is closed when
// the function ends, so the whole content is on disk before a field reads it. A failed or short
// write aborts the whole run, because later results would mean nothing.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write a test file");
    return file.fileName();
}

// The dialog answers with this path (nothing: cancelled) and counts its calls.
struct Dialog {
    // Starts without a value, which plays a cancelled dialog. A test sets it before the click; the
    // value is read at the moment the picker asks.
    std::optional<QString> path;
    int asked = 0;
    Dialog()
    {
        // The handler captures this, so the object has to stay where it was built and outlive any
        // pick still under way. The tests keep it as a local next to the TestScope.
        Pickers::setAskFile([this](QWidget *, const QString &, const QString &) {
            ++asked;
            return path;
        });
    }
    // Replaces the handler before the object goes, since the lambda would otherwise hold a
    // dangling pointer into the next test.
    ~Dialog() { Pickers::setAskFile({}); }
};

// Wraps the opener so that a test can see when it has finished: the flag turns true only after the
// awaited call returns. The flag is passed by pointer and must outlive the coroutine.
QCoro::Task<> openAndMark(QWidget *context, qint64 id, bool *done)
{
    co_await openServerFile(context, id);
    *done = true;
}

} // namespace

// Each test builds its own TestScope, fields and replies, so rows don't depend on one another. The
// one object they share is the fake launcher, installed once before the first test and put back to
// its starting state before each row.
class TestKitFiles : public QObject {
    Q_OBJECT
private:
    // Borrowed: ownership goes to Platform in initTestCase, and this pointer is kept only to read
    // the record and set the reply.
    FakeUrls *urls = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        startScopesStill();
        auto fake = std::make_unique<FakeUrls>();
        // The raw pointer is taken before the move, because the unique_ptr is null afterwards.
        urls = fake.get();
        Platform::setUrls(std::move(fake));
    }
    // Qt Test runs this before each data row, not just before each function. A row that makes the
    // launcher answer false therefore doesn't affect the next one, and the size of the record
    // belongs to one row alone.
    void init()
    {
        urls->opened.clear();
        urls->answer = true;
    }

    void photoField_data()
    {
        QTest::addColumn<QString>("file");     // empty: the dialog is cancelled
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("toast");
        // The 2000×1000 picture has to come out as 1280×640: the longer side is brought down to
        // 1280, a factor of 0.64, and 1000 × 0.64 is 640.
        QTest::newRow("a picture") << "check.png" << png(2000, 1000) << true << QString();
        QTest::newRow("cancelled: nothing, silently") << QString() << QByteArray() << false << QString();
        // The name ends in .jpg but the content is plain text, so the pick gets past the dialog
        // and fails on reading the picture.
        QTest::newRow("no picture inside")
            << "check.jpg" << QByteArray("text") << false << "Фото: Не получилось прочитать фото";
    }
    void photoField()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, taken);
        QFETCH(QString, toast);
        TestScope scope;
        QTemporaryDir dir;
        Dialog dialog;
        if (!file.isEmpty())
            dialog.path = writeFile(dir, file, bytes);
        QWidget page;
        page.resize(500, 600);
        auto *field = new PhotoField(QStringLiteral("Фото находки"), &page);
        field->resize(480, 300);
        page.show();
        // A photo there already stays when a pick fails.
        const QString before = QString::fromLatin1(png(10, 10).toBase64());
        // Set before the spy exists, so whatever setPhoto emits is not counted and the counts
        // below belong to the pick alone.
        field->setPhoto(before);
        QSignalSpy changed(field, &PhotoField::changed);
        QCOMPARE(field->button()->text(), QStringLiteral("Переснять"));
        QTest::mouseClick(field->findChild<QAbstractButton *>(QStringLiteral("photoTake")), Qt::LeftButton);
        // The macro keeps the event loop running until the dialog has been asked, so the test
        // doesn't depend on the click handler calling it at once.
        QTRY_COMPARE(dialog.asked, 1);
        if (taken) {
            QTRY_COMPARE(changed.count(), 1);
            // The field holds the photo as base64 text, so it is turned back into bytes before
            // decoding. The size is checked on the decoded picture, not on the file that was
            // picked.
            const QImage sent = QImage::fromData(QByteArray::fromBase64(field->photo()->toLatin1()), "jpeg");
            QCOMPARE(sent.size(), QSize(1280, 640));
        } else if (!toast.isEmpty()) {
            QTRY_COMPARE(toastText(&page), toast);
        }
        if (!taken) {
            QCOMPARE(changed.count(), 0);
            QCOMPARE(field->photo(), std::optional<QString>(before));
        }
        // This part runs for each row: after a cancelled or failed pick the earlier photo is still
        // there to be removed. Removal has to clear the value, bring the field's own label back to
        // the button and hide the preview.
        QTest::mouseClick(field->findChild<QAbstractButton *>(QStringLiteral("photoRemove")), Qt::LeftButton);
        QCOMPARE(field->photo(), std::nullopt);
        QCOMPARE(field->button()->text(), QStringLiteral("Фото находки"));
        QVERIFY(field->findChild<QWidget *>(QStringLiteral("photoPreview"))->isHidden());
    }

    void docField_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("size"); // 0: a picture
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("toast");
        QTest::newRow("a PDF") << "docFile" << "Акт.pdf" << qint64(2000) << "Акт.pdf" << QString();
        // One byte past the limit is the smallest size that must be refused. The upper-case ending
        // also shows that such a name is still handled as a PDF, since the PDF message is
        // expected. The button keeps the field's label because nothing was taken.
        QTest::newRow("a PDF over 4 MiB") << "docFile" << "big.PDF" << FileLimits::maxPdfBytes + 1 << "Накладная"
                                          << "Файл: PDF больше 4 МБ";
        QTest::newRow("a picture file keeps its name")
            << "docFile" << "scan.png" << qint64(0) << "scan.png" << QString();
        QTest::newRow("a photo is named фото.jpg") << "docPhoto" << "IMG_2231.png" << qint64(0) << "фото.jpg"
                                                   << QString();
    }
    void docField()
    {
        QFETCH(QString, choice);
        QFETCH(QString, file);
        QFETCH(qint64, size);
        QFETCH(QString, shown);
        QFETCH(QString, toast);
        TestScope scope;
        QTemporaryDir dir;
        Dialog dialog;
        // A nonzero size gives a body of exactly that many bytes, which lets a row hit the limit
        // to the byte. Zero gives a real 300×200 picture instead.
        dialog.path = writeFile(dir, file, size ? QByteArray(size, '%') : png(300, 200));
        QWidget page;
        page.resize(700, 600);
        auto *field = new DocField(QStringLiteral("Накладная"), QStringLiteral("invoiceDoc"), &page);
        field->resize(480, 50);
        page.show();
        QSignalSpy changed(field, &DocField::changed);
        QTest::mouseClick(field->findChild<QAbstractButton *>(QStringLiteral("invoiceDoc")), Qt::LeftButton);
        QAbstractButton *row = nullptr;
        // The assignment sits inside the retried condition, so the search is repeated until the
        // choice sheet has been built. Waiting for visibility matters too, as the click goes to
        // the row itself.
        QTRY_VERIFY((row = page.window()->findChild<QAbstractButton *>(choice)) && row->isVisible());
        QTest::mouseClick(row, Qt::LeftButton);
        QTRY_COMPARE(dialog.asked, 1);
        if (toast.isEmpty()) {
            QTRY_COMPARE(changed.count(), 1);
            QVERIFY(field->doc());
            // The image flag has to follow the kind of file: true for the rows of size 0, false
            // for the PDF.
            QCOMPARE(field->doc()->image, size == 0);
        } else {
            QTRY_COMPARE(toastText(&page), toast);
            QCOMPARE(changed.count(), 0);
        }
        QCOMPARE(field->button()->text(), shown);
        // A picked document shows one tick: the icon's, none in the text.
        QCOMPARE(field->button()->iconName(), field->doc() ? QStringLiteral("check") : QStringLiteral("attach_file"));
        if (field->doc()) {
            QTest::mouseClick(field->findChild<QAbstractButton *>(QStringLiteral("invoiceDocRemove")),
                              Qt::LeftButton);
            QCOMPARE(field->doc(), std::nullopt);
            // One signal came from the pick and one from the removal, so clearing the field counts
            // as a change too.
            QCOMPARE(changed.count(), 2);
        }
    }

    // Dismissing the choice sheet asks no dialog and changes nothing.
    // The system's dialog opens among the user's own files, never in the
    // program's folder (where it opened before).
    void dialogStartsInTheUsersFolder_data()
    {
        QTest::addColumn<bool>("photo");
        // The location travels as a plain int, which Qt Test can store in a column without further
        // registration, and is cast back to the enum where it is used.
        QTest::addColumn<int>("where");
        QTest::newRow("photo") << true << int(QStandardPaths::PicturesLocation);
        QTest::newRow("document") << false << int(QStandardPaths::DocumentsLocation);
    }
    void dialogStartsInTheUsersFolder()
    {
        QFETCH(bool, photo);
        QFETCH(int, where);
        const QString got = Pickers::startFolder(photo);
        QVERIFY(QDir(got).exists());
        QVERIFY(QDir(got) != QDir(QCoreApplication::applicationDirPath()));
        const QString wanted = QStandardPaths::writableLocation(QStandardPaths::StandardLocation(where));
        // The standard folder may be unnamed or not exist on a given machine, so the expected
        // value is worked out here: that folder if it is really there, otherwise the home folder.
        QCOMPARE(got, !wanted.isEmpty() && QDir(wanted).exists() ? wanted : QDir::homePath());
    }

    void docChoiceDismissed()
    {
        TestScope scope;
        Dialog dialog;
        QWidget page;
        page.resize(700, 600);
        auto *field = new DocField(QStringLiteral("Чек"), QStringLiteral("checkDoc"), &page);
        page.show();
        QTest::mouseClick(field->findChild<QAbstractButton *>(QStringLiteral("checkDoc")), Qt::LeftButton);
        // The sheet has to be open before it can be dismissed, and gone before the checks below.
        // Checking sooner would say nothing about what the dismissal leads to.
        QTRY_COMPARE(SheetHost::openOver(&page).size(), 1);
        SheetHost::openOver(&page).first()->dismiss();
        QTRY_VERIFY(SheetHost::openOver(&page).isEmpty());
        QCOMPARE(dialog.asked, 0);
        QCOMPARE(field->doc(), std::nullopt);
    }

    void openFile_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("link");
        QTest::addColumn<bool>("launcherAnswers");
        QTest::addColumn<QString>("opened");   // path handed to the system, if any
        QTest::addColumn<bool>("page");         // the in-app picture page
        QTest::addColumn<QString>("toast");
        QTest::newRow("picture: in-app page")
            << 200 << QJsonObject{{"url", "/raw/7.png"}, {"mime", "image/png"}, {"name", "Находка"}} << true
            << QString() << true << QString();
        QTest::newRow("no mime: the system's handler")
            << 200 << QJsonObject{{"url", "/raw/7.pdf"}} << true << "/raw/7.pdf" << false << QString();
        QTest::newRow("PDF: the system's handler")
            << 200 << QJsonObject{{"url", "/raw/7.pdf?sig=1"}, {"mime", "application/pdf"}} << true
            << "/raw/7.pdf?sig=1" << false << QString();
        // With the launcher answering false, the same address is expected in the record two times,
        // and the message follows.
        QTest::newRow("the system opens nothing twice")
            << 200 << QJsonObject{{"url", "/raw/7.pdf"}} << false << "/raw/7.pdf" << false
            << "Не получилось открыть файл";
        // An address starting with two slashes names its own host and keeps only the scheme of the
        // base, so it would leave the back end although it looks like a path.
        QTest::newRow("another host refused")
            << 200 << QJsonObject{{"url", "//evil.example/x.pdf"}} << true << QString() << false << badFileLinkText();
        QTest::newRow("a full address refused")
            << 200 << QJsonObject{{"url", "https://evil.example/x.png"}, {"mime", "image/png"}} << true << QString()
            << false << badFileLinkText();
        // Text before an @ in the host part of an address is user information. Joining the base
        // and this link would turn the base's host into that, and evil.example into the real host.
        QTest::newRow("glued to the base refused")
            << 200 << QJsonObject{{"url", "@evil.example/x.pdf"}} << true << QString() << false << badFileLinkText();
        QTest::newRow("back end error: its text")
            << 404 << QJsonObject{{"message", "Файл удалён"}} << true << QString() << false << "Файл удалён";
    }
    void openFile()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, link);
        QFETCH(bool, launcherAnswers);
        QFETCH(QString, opened);
        QFETCH(bool, page);
        QFETCH(QString, toast);
        TestScope scope;
        // Someone is signed in on purpose: only then does the missing Authorization header on the
        // picture request prove that the token was held back.
        scope.signIn(QStringLiteral("CASHIER"));
        urls->answer = launcherAnswers;
        scope.backend.on("GET", QStringLiteral("/api/files/7/link"), status, link);
        scope.backend.onRaw("GET", QStringLiteral("/raw/7.png"), 200, png(64, 48), "image/png");
        QWidget window;
        window.resize(800, 600);
        window.show();
        bool done = false;
        // The task object is kept in a local while the flag, declared just before it, reports the
        // end. The test goes on alongside it and lets the event loop run in the waiting macros.
        auto running = openAndMark(&window, 7, &done);
        if (page) {
            ImageOverlay *overlay = nullptr;
            QTRY_VERIFY((overlay = window.findChild<ImageOverlay *>(QStringLiteral("fileImage"))));
            QTRY_VERIFY(!overlay->view()->image().isNull());
            QCOMPARE(overlay->view()->image().size(), QSize(64, 48));
            // The picture's address carries no token.
            const auto &sent = scope.backend.requests.last();
            QCOMPARE(sent.path, QStringLiteral("/raw/7.png"));
            QVERIFY(!sent.hasHeader("Authorization"));
            // For a picture the opener stays pending as long as the page is open; closing the page
            // is what lets it finish.
            QVERIFY(!done);
            overlay->close();
        }
        QTRY_VERIFY(done);
        // No attempt is expected for pictures, refused links and errors, one when the launcher
        // accepts, and two when it answers false.
        QVERIFY(urls->opened.size() == (opened.isEmpty() ? 0 : launcherAnswers ? 1 : 2));
        for (const QUrl &url : urls->opened)
            QCOMPARE(url.toString(), scope.backend.base() + opened);
        QCOMPARE(toastText(&window), toast);
    }

    void serverPhoto_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("status");
        QTest::newRow("signed in: with the token") << true << 200;
        QTest::newRow("nobody signed in: no header") << false << 200;
        QTest::newRow("failed: the broken picture") << true << 404;
    }
    void serverPhoto()
    {
        QFETCH(bool, signedIn);
        QFETCH(int, status);
        TestScope scope;
        // The last argument shows up in the token: 4 here gives the "Bearer t4" expected below.
        if (signedIn)
            scope.signIn(QStringLiteral("CASHIER"), {}, 4);
        scope.backend.onRaw("GET", QStringLiteral("/api/hall/photo/12"), status,
                            status == 200 ? png(90, 60) : QByteArray("{}"), status == 200 ? "image/png" : "application/json");
        ServerPhoto photo(12, 80);
        photo.show();
        // The spy is connected after show() and wait() needs a fresh emission, so the photo has to
        // settle from the event loop and not inside show().
        QSignalSpy settled(&photo, &ServerPhoto::settled);
        QVERIFY(settled.wait(TestTime::waitMs()));
        const auto &sent = scope.backend.requests.last();
        QCOMPARE(sent.header("Authorization"), signedIn ? QByteArray("Bearer t4") : QByteArray());
        // Checked apart from the value, because an empty header and a missing one would both read
        // as empty text.
        QCOMPARE(sent.hasHeader("Authorization"), signedIn);
        QCOMPARE(photo.loaded(), status == 200);
        QCOMPARE(photo.failed(), status != 200);
        if (photo.loaded()) {
            // A tap without an action of its own opens the zoom view; its tap closes it.
            QTest::mouseClick(&photo, Qt::LeftButton);
            auto *full = photo.window()->findChild<ImageOverlay *>(QStringLiteral("photoFull"));
            QVERIFY(full);
            // The guard turns null only when the object is destroyed, so closing has to delete the
            // overlay; hiding it would not pass.
            QPointer<ImageOverlay> guard(full);
            QTest::mouseClick(full->view(), Qt::LeftButton);
            QTRY_VERIFY(!guard);
        }
    }

    // The zoom view of a photo: a small picture stays at its own size (never
    // blown up into squares), a big one is fitted; a close button and Esc
    // both close it.
    void photoViewFitsWithoutBlowingUp_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<QString>("closeBy");
        QTest::newRow("small: its own size, the button closes") << QSize(90, 60) << QSize(90, 60) << "button";
        // The window is 1000×700, so width is the tighter limit: 1000 / 3000 is one third, and a
        // third of the height 1000 is 333.
        QTest::newRow("large: fitted, Esc closes") << QSize(3000, 1000) << QSize(1000, 333) << "escape";
    }
    void photoViewFitsWithoutBlowingUp()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, shown);
        QFETCH(QString, closeBy);
        TestScope scope;
        QWidget window;
        window.resize(1000, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Created with new and not deleted here: closing must destroy it, which the guard checks
        // at the end. The key also names the close button looked up below as photoFullClose.
        auto *full = new ImageOverlay(&window, {.key = QStringLiteral("photoFull"), .maxZoom = 5, .titleBar = false});
        QPointer<ImageOverlay> guard(full);
        QImage image(picture, QImage::Format_RGB32);
        image.fill(Qt::white);
        full->view()->setImage(image);
        QTRY_VERIFY(full->view()->isVisible());
        // Where the white picture lands on the black view.
        // Grabbed through the page: the black is the page's, the view is see-through.
        const QImage drawn = full->grab(full->view()->geometry()).toImage();
        // Starts empty and grows by one pixel at a time, so it ends as the smallest rectangle
        // around the bright pixels. The threshold of 200 leaves out dark blends at the picture's
        // edge.
        QRect painted;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (qGray(drawn.pixel(x, y)) > 200)
                    painted |= QRect(x, y, 1, 1);
        // Scaling and centring may round to either side, so a difference of one pixel in width and
        // two in height is accepted. On failure the measured size is printed.
        QVERIFY2(qAbs(painted.width() - shown.width()) <= 1 && qAbs(painted.height() - shown.height()) <= 2,
                 qPrintable(QStringLiteral("%1×%2").arg(painted.width()).arg(painted.height())));
        auto *close = full->findChild<QAbstractButton *>(QStringLiteral("photoFullClose"));
        QVERIFY(close && close->isVisible());
        if (closeBy == "button")
            close->click();
        else
            QTest::keyClick(full, Qt::Key_Escape);
        QTRY_VERIFY(!guard);
    }
};

QTEST_MAIN(TestKitFiles)
#include "tst_kit_files.moc"
