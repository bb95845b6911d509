// Renders the project's drawn icons into the raster images of the resource tree.
// Usage: render_icons <source folder> <target folder>
// Every "<name>.<format>.svg" of the source folder becomes "<name>.<format>" (png, ico, jpg) in the target
// folder. Drawings on the 24 x 24 icon grid are rendered kSize pixels square, every other drawing at the size
// it declares (the constellation badges, the signal bars). Formats without transparency get a white ground.
// Run by hand after changing a drawing; the rendered files are committed.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

namespace {
constexpr int kSize = 64;
constexpr int kIconGrid = 24;
constexpr int kUsageArguments = 3;

QSize outputSize(const QSvgRenderer& renderer) {
  const QSize declared = renderer.defaultSize();
  return declared == QSize(kIconGrid, kIconGrid) ? QSize(kSize, kSize) : declared;
}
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
    const QString output = target.filePath(name.chopped(4));  // drop ".svg"
    const bool opaque = output.endsWith(QStringLiteral(".jpg"));
    QImage image(outputSize(renderer), QImage::Format_ARGB32_Premultiplied);
    image.fill(opaque ? Qt::white : Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    if (!renderer.isValid() || !image.save(output)) {
      std::fprintf(stderr, "render_icons: %s not rendered\n", qPrintable(name));
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
