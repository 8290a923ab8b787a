#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glyphnest"));
    QApplication::setOrganizationName(QStringLiteral("Glyphnest"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Glyphnest"));
    window.resize(900, 600);
    window.show();
    return app.exec();
}
