#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pagewright"));
    QApplication::setOrganizationName(QStringLiteral("Glyphnest"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Pagewright"));
    window.resize(900, 700);
    window.show();
    return app.exec();
}
