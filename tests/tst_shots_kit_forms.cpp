// Screenshots of the form pieces for money and files: the split-payment
// editor in its three states, the photo and document fields, hall photos
// and draggable cards.

#include <QBuffer>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include "core/server_files.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/cards.h"
#include "widgets/doc_field.h"
#include "widgets/drag_card.h"
#include "widgets/kit_page.h"
#include "widgets/page_blocks.h"
#include "widgets/photo_field.h"
#include "widgets/server_photo.h"
#include "widgets/split_pay.h"

namespace {

// Shoots the payment and file widgets in states reached through their own input. One test builds a
// page of split-payment editors, which type() fills by key presses, and of photo and document
// fields filled with data made in memory. The other serves hall photos from the scope's back end,
// waits until each has loaded or failed, and shoots them with the cards. The scope made in init()
// has to exist before either page is built. The codes listed here are also the keys by which
// type() finds an editor's fields.
const MethodList kMethods{{QStringLiteral("CASH"), QStringLiteral("Наличные")},
                          {QStringLiteral("BANK"), QStringLiteral("Kaspi")},
                          {QStringLiteral("POS"), QStringLiteral("POS")},
                          {QStringLiteral("FREEDOM"), QStringLiteral("Freedom")}};

// Enters text in the field of one payment method, found by its object name "split_" plus the code.
// The code must be one the editor was built with, since the result of the lookup is used without a
// check.
void type(SplitPay *split, const QString &code, const QString &text)
{
    auto *f = split->findChild<QLineEdit *>(QStringLiteral("split_") + code);
    // Selecting first makes the typed text replace what the field already holds instead of being
    // added to it.
    f->selectAll();
    // Key events pass through the line edit as a user's would, so textEdited is emitted too, which
    // setText() does not do.
    QTest::keyClicks(f, text);
}

// Paints a simple scene and returns it as base64 JPEG text, so the test needs no image file on
// disk.
QString samplePhoto()
{
    QImage image(640, 420, QImage::Format_RGB32);
    QLinearGradient sky(0, 0, 0, 420);
    sky.setColorAt(0, QColor(40, 34, 30));
    sky.setColorAt(1, QColor(120, 80, 52));
    QPainter p(&image);
    p.fillRect(image.rect(), sky);
    p.setBrush(QColor(192, 122, 69));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(420, 180), 90, 90);
    p.fillRect(80, 120, 180, 200, QColor(60, 64, 70));
    // Ends painting before the image is encoded; until then the painter still holds it as its
    // device.
    p.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // The temporary writer is gone by the end of this statement, and the encoded bytes are then in
    // jpeg, behind the buffer.
    QImageWriter(&buffer, "jpeg").write(image);
    // Base64 is plain ASCII, so the Latin-1 conversion loses nothing.
    return QString::fromLatin1(jpeg.toBase64());
}

KitPage *formsGallery()
{
    auto *page = new KitPage(QStringLiteral("Оплата и файлы"));
    auto *open = new Block(QStringLiteral("Раздельная оплата"), QStringLiteral("ничего не введено"));
    open->addWidget(new SplitPay(18500, kMethods));
    auto *even = new Block(QStringLiteral("Сумма сходится"), QStringLiteral("наличные введены, Kaspi досчитан"));
    auto *evenSplit = new SplitPay(18500, kMethods);
    // With 5000 of 18500 in cash, 13500 is left over; the block's subtitle says that Kaspi is
    // filled in with the rest.
    type(evenSplit, QStringLiteral("CASH"), QStringLiteral("5000"));
    even->addWidget(evenSplit);
    auto *over = new Block(QStringLiteral("Больше суммы"), QStringLiteral("все способы введены"));
    auto *overSplit = new SplitPay(18500, kMethods);
    // The four entries come to 10000 + 9000 + 1500 + 0 = 20500, which is 2000 more than the 18500
    // due.
    type(overSplit, QStringLiteral("CASH"), QStringLiteral("10000"));
    type(overSplit, QStringLiteral("BANK"), QStringLiteral("9000"));
    type(overSplit, QStringLiteral("POS"), QStringLiteral("1500"));
    // The zero is typed too, so that no method is left without input, as the block's subtitle
    // says.
    type(overSplit, QStringLiteral("FREEDOM"), QStringLiteral("0"));
    over->addWidget(overSplit);
    page->addBlock(open);
    page->addBlock(even);
    page->addBlock(over);

    auto *files = new Block(QStringLiteral("Фото и документы"));
    files->addWidget(new PhotoField(QStringLiteral("Сфотографировать находку")));
    auto *withPhoto = new PhotoField(QStringLiteral("Фото чека"));
    withPhoto->setPhoto(samplePhoto());
    files->addWidget(withPhoto);
    files->addWidget(new DocField(QStringLiteral("Накладная (PDF или фото)"), QStringLiteral("invoiceDoc")));
    auto *picked = new DocField(QStringLiteral("Акт"), QStringLiteral("actDoc"));
    // The document is set directly, without a file dialog, and has a long name to show how the
    // field lays it out.
    picked->setDoc(PickedDoc{QStringLiteral("JVBERi0="), false,
                             QStringLiteral("Акт сверки с поставщиком за ноябрь 2026 года, подписанный.pdf")});
    files->addWidget(picked);
    page->addBlock(files);
    return page;
}

} // namespace

class TestShotsKitForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }
    void init() { _scope.emplace(); }
    void cleanup() { _scope.reset(); }

    void forms()
    {
        std::unique_ptr<KitPage> w(formsGallery());
        TL_SHOTS(w.get(), "kit-forms");
    }

    // Hall photos from the back end (one that fails) and reorderable cards,
    // one of them under a drag.
    void photosAndCards()
    {
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(QColor(120, 80, 52));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png").write(image);
        _scope->signIn(QStringLiteral("CASHIER"));
        // Both answers are registered before the photo widgets exist, so they are in place
        // whenever a widget asks.
        _scope->backend.onRaw("GET", QStringLiteral("/api/hall/photo/1"), 200, png, "image/png");
        // Photo 2 gets a 404, which gives the picture its failed state.
        _scope->backend.on("GET", QStringLiteral("/api/hall/photo/2"), 404, QJsonObject{});

        std::unique_ptr<KitPage> page(new KitPage(QStringLiteral("Фото зала")));
        auto *photos = new Block(QStringLiteral("Фото"), QStringLiteral("с бейджем, маленькое, без фото"));
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        // Photo 1 appears at two sizes and photo 2 once. The list only keeps pointers for the wait
        // below; the row's layout makes the widgets children of the row, which owns them.
        QList<ServerPhoto *> all{new ServerPhoto(1, 120), new ServerPhoto(1, 48), new ServerPhoto(2, 120)};
        for (ServerPhoto *p : all)
            line->addWidget(p);
        line->addStretch(1);
        photos->addWidget(row);
        page->addBlock(photos);
        // Cards straight on the page: the kit's cards carry their own shadow.
        for (const QString &guest : {QStringLiteral("Стол 3 · Ерлан"), QStringLiteral("ПК 12 · Дана")}) {
            auto *info = new InfoCard(guest);
            info->addWidget(new QLabel(QStringLiteral("₸ 4 500 · 2 ч 10 мин")));
            page->addBlock(new DragCard(guest, info));
        }
        // Failure counts as an end state: photo 2 never loads, so waiting for loaded() alone would
        // run out of time.
        QVERIFY(waitUntil([&] {
            return std::all_of(all.begin(), all.end(), [](ServerPhoto *p) { return p->loaded() || p->failed(); });
        }));
        TL_SHOTS(page.get(), "kit-forms-photos");
    }

private:
    // The photo test also reaches into this scope to sign in and to set the back end's answers.
    std::optional<TestScope> _scope;
};

QTEST_MAIN(TestShotsKitForms)
#include "tst_shots_kit_forms.moc"
