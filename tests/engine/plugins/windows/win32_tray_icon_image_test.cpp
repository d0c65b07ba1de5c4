#include "engine/plugins/tray/win32_tray_icon_image.h"
#include "host/windows/app_icon.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The icon's pixels, top row first.
QImage pixelsOf(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return {};
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
    QImage image(bitmap.bmWidth, bitmap.bmHeight, QImage::Format_ARGB32);
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(format.bmiHeader);
    format.bmiHeader.biWidth = bitmap.bmWidth;
    format.bmiHeader.biHeight = -bitmap.bmHeight;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    const HDC screen = GetDC(nullptr);
    GetDIBits(screen, info.hbmColor, 0, bitmap.bmHeight, image.bits(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return image;
}

QImage programIconPixels() {
    const auto icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(VELMORA_APP_ICON), IMAGE_ICON,
                   Win32TrayIconImage::size(), Win32TrayIconImage::size(), LR_DEFAULTCOLOR));
    const QImage pixels = pixelsOf(icon);
    DestroyIcon(icon);
    return pixels;
}
} // namespace

// The tray icon's image, from a file or the program's icon resource.
class Win32TrayIconImageTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_images;

private slots:
    void smallIconOfTheSystem() {
        QCOMPARE(Win32TrayIconImage::size(), GetSystemMetrics(SM_CXSMICON));
        QVERIFY(Win32TrayIconImage::size() > 0);
    }

    // An image of any shape fills the square icon without being stretched.
    void imageFileAtTheSmallIconSize_data() {
        QTest::addColumn<QSize>("imageSize");
        QTest::addColumn<QRect>("filled");
        const int size = Win32TrayIconImage::size();
        QTest::newRow("square, larger") << QSize(256, 256) << QRect(0, 0, size, size);
        QTest::newRow("square, smaller") << QSize(8, 8) << QRect(0, 0, size, size);
        QTest::newRow("wide") << QSize(64, 32) << QRect(0, size / 4, size, size / 2);
        QTest::newRow("tall") << QSize(32, 64) << QRect(size / 4, 0, size / 2, size);
    }
    void imageFileAtTheSmallIconSize() {
        QFETCH(QSize, imageSize);
        QFETCH(QRect, filled);
        QImage image(imageSize, QImage::Format_ARGB32);
        image.fill(Qt::red);
        const QString file = m_images.filePath(QStringLiteral("image.png"));
        QVERIFY(image.save(file));

        const Win32TrayIconImage icon(file);
        const QImage pixels = pixelsOf(icon.handle());
        QCOMPARE(pixels.size(), QSize(Win32TrayIconImage::size(), Win32TrayIconImage::size()));
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                const QRgb expected =
                    filled.contains(x, y) ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 0, 0);
                QCOMPARE(pixels.pixel(x, y), expected);
            }
        }
    }

    void programIconInPlaceOfAnUnreadableFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not an image") << QByteArray("not a PNG");
    }
    void programIconInPlaceOfAnUnreadableFile() {
        QFETCH(QByteArray, content);
        const QString file = m_images.filePath(QStringLiteral("unreadable.png"));
        QFile::remove(file);
        if (!content.isEmpty()) {
            QFile written(file);
            QVERIFY(written.open(QIODevice::WriteOnly));
            written.write(content);
        }
        const QImage expected = programIconPixels();
        QVERIFY(!expected.isNull());
        QCOMPARE(pixelsOf(Win32TrayIconImage(file).handle()), expected);
        QCOMPARE(pixelsOf(Win32TrayIconImage().handle()), expected);
    }
};

QTEST_GUILESS_MAIN(Win32TrayIconImageTest)
#include "win32_tray_icon_image_test.moc"
