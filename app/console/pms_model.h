// The read-only field tree of one protocol message for the console's detail panes. A pane hands a row's
// protocol code and frame bytes to buildMessageTree, which classifies and parses the frame again with lumo and
// lets the filler of its message type build the nodes; setRootItem puts the tree on display.
#pragma once

#include <QAbstractItemModel>
#include <QByteArray>
#include <QChar>
#include <QStringList>
#include <string>

#include "pms_field_value.h"
#include "pms_item.h"
#include "pms_message_lists.h"

class PMSModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit PMSModel(QObject* parent = nullptr);
  ~PMSModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Replaces the tree on display and takes ownership of the new root; a null root leaves the tree as it is.
  void setRootItem(PMSItem* root);

  // The tree of one frame (a sentence from its "$", or an RTCM 3 frame from its preamble to its CRC) of the
  // given dv_global::Protocol. Never null: a frame without a tree gives a root without children.
  static PMSItem* buildMessageTree(int protocol, const QByteArray& frame);
  static PMSItem* buildNMEATree(const QByteArray& frame);
  static PMSItem* buildPRVLTree(const QByteArray& frame);
  static PMSItem* buildPSTMTree(const QByteArray& frame);
  static PMSItem* buildRTCM3Tree(const QByteArray& frame);
  static PMSItem* buildRTCM999Tree(const QByteArray& frame);

  // Node builders: the node is appended to parent's children and returned.
  template <typename Field>
  static PMSItem* addFieldItem(const QString& name, const Field& field, PMSItem* parent, const QString& unit) {
    return parent->appendChild(name, pms::fieldValue(field), unit);
  }
  static PMSItem* addValueItem(const QString& name, const std::string& value, PMSItem* parent, const QString& unit);
  static PMSItem* addValueItem(const QString& name, QChar value, PMSItem* parent, const QString& unit);
  static PMSItem* addValueItem(const QString& name, const QString& value, PMSItem* parent, const QString& unit);

  // Text tables; side-effect free, the empty text for a value without an entry.
  static QString messageTypeText(int code);
  static std::string ggaQualityText(unsigned quality);
  static std::string systemMaskText(unsigned systemBit);

#define PMS_DECLARE_NMEA_FILLER(type) static void fillNMEA##type(const LUMO_NMEA_##type##_T& record, PMSItem* root);
  PMS_NMEA_TREES(PMS_DECLARE_NMEA_FILLER)
#undef PMS_DECLARE_NMEA_FILLER

#define PMS_DECLARE_PRVL_FILLER(name, suffix) \
  static void fillPRVL##name(const LUMO_PRVL##name##_##suffix##_T& record, PMSItem* root);
  PMS_PRVL_TREES(PMS_DECLARE_PRVL_FILLER)
#undef PMS_DECLARE_PRVL_FILLER

#define PMS_DECLARE_PSTM_FILLER(name) static void fillPSTM##name(const LUMO_PSTM##name##_O_T& record, PMSItem* root);
  LUMO_PSTM_SENTENCE_LIST(PMS_DECLARE_PSTM_FILLER)
#undef PMS_DECLARE_PSTM_FILLER

#define PMS_DECLARE_RTCM3_FILLER(number) \
  static void fillRTCM##number(const LUMO_RTCM3_MSG_##number##_T& record, PMSItem* root);
  PMS_RTCM3_TREES(PMS_DECLARE_RTCM3_FILLER)
#undef PMS_DECLARE_RTCM3_FILLER
  static void fillRTCM1013Message(const LUMO_RTCM3_1013_ENTRY_T& entry, PMSItem* parent);
  static void fillMSM4(const LUMO_RTCM3_MSG_MSM4_T& record, PMSItem* root);
  static void fillMSM7(const LUMO_RTCM3_MSG_MSM7_T& record, PMSItem* root);
  static void fillMSMHeader(const LUMO_RTCM3_MSG_MSM4_T& record, PMSItem* root);
  static void fillMSMHeader(const LUMO_RTCM3_MSG_MSM7_T& record, PMSItem* root);
  static void fillMSM4Satellite(const LUMO_RTCM3_MSM4_SAT_SIG_T& satellite, PMSItem* parent);
  static void fillMSM7Satellite(const LUMO_RTCM3_MSM7_SAT_SIG_T& satellite, PMSItem* parent);

#define PMS_DECLARE_RTCM999_FILLER(name) \
  static void fill999##name(const LUMO_RTCM3_MSG_999_##name##_T& record, PMSItem* root);
  PMS_RTCM999_TREES(PMS_DECLARE_RTCM999_FILLER)
#undef PMS_DECLARE_RTCM999_FILLER

 private:
  PMSItem* nodeOf(const QModelIndex& index) const;

  PMSItem* m_root = nullptr;
  QStringList m_headers;
};
