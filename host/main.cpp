#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Velmora"));
    label.resize(1200, 800);
    label.show();
    return app.exec();
}
