// Renders the project's drawn icons into the raster images of the resource tree.
// Usage: render_icons <source folder> <target folder>
// Every "<name>.<format>.svg" of the source folder becomes "<name>.<format>" (png, ico) in the target folder,
// kSize pixels square. Run by hand after changing a drawing; the rendered files are committed.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

namespace {
constexpr int kSize = 64;
constexpr int kUsageArguments = 3;
}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != kUsageArguments) {
    std::fprintf(stderr, "usage: render_icons <source folder> <target folder>\n");
    return 2;
  }
  const QDir source(QString::fromLocal8Bit(argv[1]));
  const QDir target(QString::fromLocal8Bit(argv[2]));
  int failures = 0;
  for (const QString& name : source.entryList({QStringLiteral("*.*.svg")}, QDir::Files, QDir::Name)) {
    QSvgRenderer renderer(source.filePath(name));
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    const QString output = target.filePath(name.chopped(4));  // drop ".svg"
    if (!renderer.isValid() || !image.save(output)) {
      std::fprintf(stderr, "render_icons: %s not rendered\n", qPrintable(name));
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
