#include "graph_fixtures.h"
#include "ui_library/theme/theme_controller.h"

#include <QApplication>
#include <QDir>

using namespace velmora;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    for (bool dark : {false, true}) {
        applyApplicationTheme(dark);
        for (int t = 0; t <= int(GraphType::stackedArea100); ++t) {
            const auto type = GraphType(t);
            GraphConfiguration c;
            c.id = enumName(type);
            c.legendStyle = GraphLegendStyle(t % 4);
            BasicGraphWidget graph(c, test::graphOfType(type));
            graph.resize(720, 420);
            graph.show();
            QApplication::processEvents();
            if (auto px = graph.pixelOf(double(DateTime::local(2024, 3, 7).millisecondsSinceEpoch()), 0))
                graph.showTrackballAtPixel(*px);
            QApplication::processEvents();
            graph.grab().save(QStringLiteral("%1/%2-%3.png").arg(dir, enumName(type),
                dark ? QStringLiteral("dark") : QStringLiteral("light")));
        }
    }
    return 0;
}
