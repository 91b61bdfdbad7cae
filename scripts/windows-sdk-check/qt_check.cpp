// Uses the Windows Qt of the tool chain's cache as the programs will: a
// window with Czech text on the Windows platform plugin and the windowsvista
// style, Czech collation through the system (Qt is built without ICU), and a
// printer from PrintSupport. Prints what it found and writes a picture of the
// window to the file named on the command line; exits non-zero at the first
// thing that does not work.
#include <QApplication>
#include <QCollator>
#include <QGuiApplication>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cstdio>

static int failures = 0;

static void check(bool ok, const QString &what)
{
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.toUtf8().constData());
    if (!ok)
        ++failures;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString picture = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    check(QGuiApplication::platformName() == QLatin1String("windows"),
          QStringLiteral("platform plugin: ") + QGuiApplication::platformName());
    check(QStyleFactory::keys().contains(QStringLiteral("windowsvista"), Qt::CaseInsensitive),
          QStringLiteral("styles: ") + QStyleFactory::keys().join(QLatin1Char(' ')));

    // Czech order: "ch" after "h", "Č" after "C".
    QStringList words = {QStringLiteral("chata"), QStringLiteral("hrad"), QStringLiteral("Cyril"),
                         QStringLiteral("Čech"), QStringLiteral("cena"), QStringLiteral("ibis")};
    QCollator czech{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
    std::sort(words.begin(), words.end(), czech);
    const QStringList expected = {QStringLiteral("cena"), QStringLiteral("Cyril"), QStringLiteral("Čech"),
                                  QStringLiteral("hrad"), QStringLiteral("chata"), QStringLiteral("ibis")};
    check(words == expected, QStringLiteral("Czech order: ") + words.join(QLatin1Char(' ')));

    QPrinter printer;
    check(printer.pageLayout().isValid(), QStringLiteral("printer: %1 printers known")
                                              .arg(QPrinterInfo::availablePrinterNames().size()));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Evidence licenčních poplatků"));
    auto *layout = new QVBoxLayout(&window);
    auto *label = new QLabel(QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy"));
    layout->addWidget(label);
    layout->addWidget(new QPushButton(QStringLiteral("Uložit záznam")));
    window.show();
    check(window.style()->name().compare(QLatin1String("windowsvista"), Qt::CaseInsensitive) == 0,
          QStringLiteral("window style: ") + window.style()->name());

    QTimer::singleShot(500, &app, [&] {
        if (!picture.isEmpty()) {
            const QPixmap shot = window.grab();
            check(!shot.isNull() && shot.save(picture), QStringLiteral("picture of the window: ") + picture);
        }
        check(label->fontMetrics().horizontalAdvance(label->text()) > 100, QStringLiteral("text laid out"));
        app.exit(failures == 0 ? 0 : 1);
    });
    const int rc = app.exec();
    std::printf(rc == 0 ? "ok\n" : "FAILED\n");
    return rc;
}
