// The cloud correction path: sealing a GGA report, the program's own AES beside libcrypto's in the same run,
// a whole cloud login on loopback (switch on until the caster's "ICY 200 OK", two TLS handshakes), and the
// default crawler walk generated and written.
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "aes128.h"
#include "app_bench_application.h"
#include "cloud_service.h"
#include "fake_caster.h"
#include "image_switch.h"
#include "manual_position_dialog.h"
#include "ntrip_client.h"
#include "openssl_oracle.h"
#include "qaesencryption.h"
#include "sdk_request.h"

namespace {

constexpr int kBufferBytes = 64 * 1024;
constexpr int kLoginWaitMs = 10000;
const QByteArray kKey = QByteArrayLiteral("Tm4Kq@Wv8xLr2Hcn");
const QByteArray kIv = QByteArrayLiteral("HwnRbgTcxEyKmaDf");
const QByteArray kAnswerKey = QByteArrayLiteral("e7f2d9a5c1b86034");
const QByteArray kAnswerIv = QByteArrayLiteral("8605173924608813");
const QByteArray kGga = QByteArrayLiteral("$GNGGA,101010.00,3149.29,N,11706.91,E,1,12,0.8,90.1,M,0.0,M,,*5F\r\n");

void BM_SealedGgaReport(benchmark::State& state) {
  const QByteArray gga = kGga.left(80) + "\r\n";  // 82 bytes
  char out[kSdkRtcmRequestBytes];
  int32_t length = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(constructRtcmRequest(gga.constData(), gga.size(), out, &length));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SealedGgaReport);

// The encrypting core chained in CBC, as the builders use it.
void BM_Aes128CoreCbc(benchmark::State& state) {
  QByteArray data(kBufferBytes, '\x42');
  uint8_t roundKeys[kAes128RoundKeyBytes];
  aes128_key_expansion(roundKeys, reinterpret_cast<const uint8_t*>(kKey.constData()));
  for (auto _ : state) {
    auto* bytes = reinterpret_cast<uint8_t*>(data.data());
    const auto* previous = reinterpret_cast<const uint8_t*>(kIv.constData());
    for (int offset = 0; offset < kBufferBytes; offset += 16) {
      for (int i = 0; i < 16; ++i) bytes[offset + i] ^= previous[i];
      aes128_cipher(bytes + offset, roundKeys);
      previous = bytes + offset;
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBufferBytes);
}
BENCHMARK(BM_Aes128CoreCbc);

void BM_LibcryptoCbcEncrypt(benchmark::State& state) {
  const QByteArray data(kBufferBytes, '\x42');
  for (auto _ : state) benchmark::DoNotOptimize(ntrip_test::evpRun(true, "CBC", data, kKey, kIv, false));
  state.SetBytesProcessed(state.iterations() * kBufferBytes);
}
BENCHMARK(BM_LibcryptoCbcEncrypt);

void BM_QAESEncryptionCbcDecrypt(benchmark::State& state) {
  const QByteArray sealed = ntrip_test::evpRun(true, "CBC", QByteArray(kBufferBytes, '\x42'), kKey, kIv, false);
  QAESEncryption cipher(QAESEncryption::Bits128, QAESEncryption::Cbc, QAESEncryption::Pkcs7);
  for (auto _ : state) benchmark::DoNotOptimize(cipher.decrypt(sealed, kKey, kIv));
  state.SetBytesProcessed(state.iterations() * kBufferBytes);
}
BENCHMARK(BM_QAESEncryptionCbcDecrypt);

void BM_LibcryptoCbcDecrypt(benchmark::State& state) {
  const QByteArray sealed = ntrip_test::evpRun(true, "CBC", QByteArray(kBufferBytes, '\x42'), kKey, kIv, false);
  for (auto _ : state) benchmark::DoNotOptimize(ntrip_test::evpRun(false, "CBC", sealed, kKey, kIv, false));
  state.SetBytesProcessed(state.iterations() * kBufferBytes);
}
BENCHMARK(BM_LibcryptoCbcDecrypt);

// A login's answer: a few hundred bytes opened and unpadded.
void BM_QAESEncryptionLoginAnswer(benchmark::State& state) {
  const QByteArray sealed = ntrip_test::sealCbc(QByteArray(300, 'j'), kAnswerKey, kAnswerIv);
  for (auto _ : state) {
    QAESEncryption cipher(QAESEncryption::Bits128, QAESEncryption::Cbc, QAESEncryption::Pkcs7);
    benchmark::DoNotOptimize(
        QAESEncryption::stripPadding(cipher.decrypt(sealed, kAnswerKey, kAnswerIv), QAESEncryption::Pkcs7));
  }
}
BENCHMARK(BM_QAESEncryptionLoginAnswer);

template <typename T>
T* child(QObject* parent, const char* name) {
  return parent->findChild<T*>(QLatin1String(name));
}

// Switch on to the caster's "ICY 200 OK" going out: bootstrap and device authorisation over TLS, then the
// caster's connection and mount request.
void BM_CloudLoginRoundTrip(benchmark::State& state) {
  ensureApplication();
  QTemporaryDir folder;
  const QString previous = enterBenchFolder(folder);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.filePath(QStringLiteral("xdg")));
  ntrip_test::CasterScript casterScript;
  casterScript.endStream = false;
  ntrip_test::FakeCaster caster(casterScript);
  const QByteArray account = R"({"ntripUrl":"127.0.0.1","port":")" + QByteArray::number(caster.listeningPort()) +
                             R"(","account":"rover","password":"s3cret","mountPoint":"MOUNT1","deviceId":"D1",)"
                             R"("sdkType":2,"ntripType":1})";
  ntrip_test::FakeCloudService service(
      {{200, R"({"data":{"address":"%ADDRESS%"}})"},
       {200, R"({"code":200,"data":")" + ntrip_test::sealCbc(account, kAnswerKey, kAnswerIv).toBase64() + "\"}"}});
  {
    QSettings config(dv_global::instance()->configPath(), QSettings::IniFormat);
    config.setValue(QStringLiteral("Cloud/BootstrapUrl"), service.address());
    config.setValue(QStringLiteral("Cloud/CaFile"), ntrip_test::testCertificates().trustedCert);
  }
  auto client = std::make_unique<NTRIP_Client>();
  child<QTabWidget>(client.get(), "tabWidget")->setCurrentIndex(NTRIP_Client::kCloudTab);
  child<QComboBox>(client.get(), "lineEdit_MCC")->setEditText(QStringLiteral("460"));
  child<QLineEdit>(client.get(), "lineEdit_DeviceID")->setText(QStringLiteral("D1"));
  child<QLineEdit>(client.get(), "lineEdit_LisenceKey")->setText(QStringLiteral("L1"));
  auto* connectSwitch = child<ImageSwitch>(client.get(), "connectSwitch");
  for (auto _ : state) {
    const int before = caster.streamsBegun();
    QElapsedTimer elapsed;
    elapsed.start();
    connectSwitch->setChecked(true);
    client->SwitchStatusChanged(true);
    while (caster.streamsBegun() == before && elapsed.elapsed() < kLoginWaitMs) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    state.SetIterationTime(static_cast<double>(elapsed.nsecsElapsed()) / 1e9);
    if (caster.streamsBegun() == before) state.SkipWithError("no login within 10 s");
    client->SwitchStatusChanged(false);
    QCoreApplication::processEvents();
  }
  client.reset();
  QDir::setCurrent(previous);
}
BENCHMARK(BM_CloudLoginRoundTrip)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

void BM_DefaultCrawlerWalk(benchmark::State& state) {
  ensureApplication();
  QTemporaryDir folder;
  const QString previous = enterBenchFolder(folder);
  Manual_Position_Dialog dialog;
  child<QTabWidget>(&dialog, "tabWidget")->setCurrentIndex(Manual_Position_Dialog::CrawlerMode);
  for (auto _ : state) dialog.accept();
  QDir::setCurrent(previous);
}
BENCHMARK(BM_DefaultCrawlerWalk)->Unit(benchmark::kMillisecond);

}  // namespace
