#!/usr/bin/env python3
"""Writes app/config/configurationAll.ui, the form of the module configuration window.

Usage: configuration_form.py <output .ui>

Inputs: the tables below, one per page of the command stack, and the command tree. The output is committed;
the build compiles it with uic, and a test runs this script again and compares. Standard library only.

The form is a top grid with the command tree at (0,0), the log pane at (1,0,1,2) and the page stack at (0,1).
Most pages follow one of two patterns:
- action page: title (0,0), line (1,0,1,2), description (2,0), vertical spacer (3,1), horizontal spacer (4,0)
  and one "Setting" button at (4,1);
- field page: title (0,0), line (1,0,1,N), description, a group box holding the fields in a grid of its own
  (each field's label one column to its left), a vertical spacer (4,N-1), a horizontal spacer (5,0) and the
  "Query" and "Setting" buttons at (5,1) and (5,2).
Every text goes through translation with the context "configurationAll"; uic sets them in retranslateUi,
sets the current indexes after them and binds the owner's slots by name last.
The window names no font: it shows the program's. A font on its root would reach each page only when uic puts
the page into the stack, and every widget of the page would take it again then (each combo box building its
pop-up list to do so).
"""

import sys
import xml.etree.ElementTree as ET

WINDOW_SIZE = (1006, 648)
WINDOW_ICON = ":/images/Cofignation.svg"
TOP_GRID_LEFT_MARGIN = 9
TREE_MIN_WIDTH = 202
LOG_MIN_HEIGHT = 150
SPACER_THICKNESS = 20        # a vertical spacer's width, a horizontal spacer's height
QT_MAX = 16777215            # QWIDGETSIZE_MAX: no limit in that direction
PROGRESS_MAX = 10000         # hundredths of a percent
PROGRESS_START = 24

# ---- Command tree: (path, column 0, column 1) in order; the path counts siblings from 1. ----------------

PRVL_COMMANDS = [
    "PRVLCOLD", "PRVLWARM", "PRVLHOT", "PRVLSRR", "PRVLVERNO", "PRVLCFGFIXRATE", "PRVLCFGNMEADP",
    "PRVLCFGMSGRATE", "PRVLCFGUART", "PRVLCFGPROT", "PRVLSAVEPAR", "PRVLRESTOREPAR", "PRVLGNSSSTART",
    "PRVLGNSSSTOP", "PRVLCFGSBAS", "PRVLCFGCNST", "PRVLUNIQID", "PRVLDEBUGON", "PRVLDEBUGOFF", "PRVLCFGPPS",
    "PRVLCFGRTCM", "PRVLCFGNMEATID", "PRVLCFGODO", "PRVLRESETODO", "PRVLCFGGEOFENCE", "PRVLCFGANTENNA",
    "PRVLSVINSTATUS",
]

# (column 0, column 1, children)
TREE = [
    ("NMEA Protocol", "page", [("PRVL Messages", "page", [(name, "page_" + name, []) for name in PRVL_COMMANDS])]),
    ("Binary Protocol", "page", [
        ("Reset Request (13002)", "page_ResetRequest", []),
        ("Shutdown Request (13005)", "page_ShutdownRequest", []),
        ("Set Configuration (13100)&Get Configuration (13101)", "page_SetGetConfiguration", []),
        ("Save Configuration (13102)", "page_SaveConfiguration", []),
        ("Set Message Rate (13220) & Get Message Rate (13221)", "page_SetGetMessageRate", []),
    ]),
    ("Proprietary RTCM Protocol", "page", [("RCC", "page_RCC", [])]),
    ("RBX Protocol", "page", [
        ("CFG Messages", "page", [("UART (0x02 0x01)", "page_RBXCFG_UART", []),
                                  ("MSG (0x02 0x10)", "page_RBXCFG_MSG", [])]),
        ("CTL Messages", "page", [("RST (0x03 0x01)", "page_RBXCTL_RST", []),
                                  ("PAR (0x03 0x02)", "page_RBXCTL_PAR", [])]),
        ("INF Messages", "page", [("VER (0x06 0x01)", "page_RBXINF_VER", []),
                                  ("SN (0x06 0x02)", "page_RBXINF_SN", []),
                                  ("INTVER (0x06 0x10)", "page_RBXINF_INTVER", [])]),
        ("SEN Messages", "page", [("IMUCALSTATUS (0x10 0x02)", "page_RBXSEN_IMUCALSTATUS", [])]),
    ]),
]

# ---- Page stack, in index order: (page, kind); kind names the table that fills it, None an empty page. -

STACK = [
    ("page", None), ("page_PRVLCOLD", "action"), ("page_PRVLWARM", "action"), ("page_PRVLHOT", "action"),
    ("page_PRVLSRR", "action"), ("page_PRVLVERNO", "field"), ("page_PRVLCFGCNST", "field"),
    ("page_PRVLCFGFIXRATE", "field"), ("page_PRVLCFGNMEADP", "field"), ("page_PRVLCFGMSGRATE", "field"),
    ("page_PRVLCFGUART", "field"), ("page_PRVLCFGPROT", "field"), ("page_PRVLSAVEPAR", "action"),
    ("page_PRVLRESTOREPAR", "action"), ("page_PRVLGNSSSTART", "action"), ("page_PRVLGNSSSTOP", "action"),
    ("page_PRVXCFGFIXRATE", "field"), ("page_PRVLCFGSBAS", "field"), ("page_PRVLUNIQID", "field"),
    ("page_PRVLCFGRTCM", "field"), ("page_PRVLCFGNMEATID", "field"), ("page_PRVLSVINSTATUS", "survey"),
    ("page_5", None), ("page_11", None), ("page_12", None), ("page_13", None), ("page_14", None),
    ("page_7", None), ("page_8", None), ("page_9", None),
    ("page_PRVLDEBUGON", "action"), ("page_PRVLDEBUGOFF", "action"), ("page_PRVLCFGPPS", "field"),
    ("page_PRVLCFGODO", "field"), ("page_PRVLRESETODO", "action"), ("page_PRVLCFGGEOFENCE", "field"),
    ("page_PRVLCFGANTENNA", "field"), ("page_ResetRequest", "field"), ("page_ShutdownRequest", "field"),
    ("page_SetGetConfiguration", "field"), ("page_SaveConfiguration", "field"), ("page_SetGetMessageRate", "field"),
    ("page_RCC", "field"),
    ("page_10", "field"), ("page_RBXCFG_UART", "field"), ("page_RBXCFG_MSG", "field"),
    ("page_RBXCTL_RST", "action"), ("page_RBXCTL_PAR", "mode"), ("page_RBXINF_VER", "query"),
    ("page_RBXINF_SN", "query"), ("page_RBXINF_INTVER", "query"), ("page_RBXSEN_IMUCALSTATUS", "query"),
    ("page_4", None),
]

# ---- Action pages --------------------------------------------------------------------------------------
# page: (grid, title label, title text, title spans 2, line, description label, description text,
#        description spans 2, vertical spacer height, horizontal spacer (width, height), button, left-to-right
#        [, cells of the line, the vertical and horizontal spacers and the button where they differ])

ACTION_PAGES = {
    "page_PRVLCOLD": ("gridLayout_23", "label_473", "PRVLCOLD", False, "line_121", "label_474",
                      "Performs a cold start.", False, 91, (198, 20), "GC_PRVLCOLD", False),
    "page_PRVLWARM": ("gridLayout_228", "label_483", "PRVLWARM", False, "line_122", "label_475",
                      "Performs a warm start.", False, 241, (158, 20), "GC_PRVLWARM", False),
    "page_PRVLHOT": ("gridLayout_229", "label_490", "PRVLHOT", True, "line_123", "label_476",
                     "Performs a hot start.", True, 331, (214, 18), "GC_PRVLHOT", False),
    "page_PRVLSRR": ("gridLayout_232", "label_492", "PRVLSRR", False, "line_124", "label_493",
                     "Performs a system reset. The receiver will be rebooted.", True, 365, (292, 20),
                     "GC_PRVLSRR", False),
    "page_PRVLSAVEPAR": ("gridLayout_33", "label_596", "PRVLSAVEPAR", True, "line_153", "label_593",
                         "Saves the configurations set via PRVL commands into NVM.", True, 319, (504, 20),
                         "GC_PRVLSAVEPAR", True),
    "page_PRVLRESTOREPAR": ("gridLayout_34", "label_594", "PRVLRESTOREPAR", True, "line_152", "label_595",
                            "Restores all configurations to default values.", True, 319, (504, 20),
                            "GC_PRVLRESTOREPAR", True),
    "page_PRVLGNSSSTART": ("gridLayout_54", "label_605", "PRVLGNSSSTART", True, "line_158", "label_606",
                           "Starts GNSS engine.", True, 432, (612, 20), "Setting_PRVLGNSSSTART", True),
    "page_PRVLGNSSSTOP": ("gridLayout_55", "label_607", "PRVLGNSSSTOP", True, "line_159", "label_608",
                          "Stops GNSS engine.", True, 446, (612, 20), "Setting_PRVLGNSSSTOP", True),
    "page_PRVLDEBUGON": ("gridLayout_35", "label_597", "PRVLDEBUGON", True, "line_154", "label_598",
                         "Enables debug log output.", True, 319, (504, 20), "set_PRVLDEBUGON", True),
    "page_PRVLDEBUGOFF": ("gridLayout_36", "label_600", "PRVLDEBUGOFF", True, "line_155", "label_599",
                          "Disables debug log output.", True, 319, (504, 20), "set_PRVLDEBUGOFF", True),
    "page_PRVLRESETODO": ("gridLayout_41", "label_602", "PRVLRESETODO", True, "line_156", "label_601",
                          "Resets the accumulated distance of the odometer.", True, 319, (492, 20),
                          "set_PRVLRESETODO", True),
    # The button restarts the IMU; its slot is named after "RTS".
    "page_RBXCTL_RST": ("gridLayout_19", "label_496", "RBX-CTL-RST (0x03 0x01)", True, "line_168", "label_72",
                        "Restarts the IMU system.", True, 432, (583, 20), "Set_RBXCTL_RTS", False,
                        dict(line=(1, 0, 1, 3), vspacer=(3, 0), hspacer=(4, 1), button=(4, 2))),
}

# ---- Field pages ---------------------------------------------------------------------------------------
# Widgets of a group box: field(cell, class, name, label, **content); cell is (row, column) or
# (row, column, row span, column span); label is (text, object name, maximum width or None, disabled) or None.


def field(cell, cls, name, label=None, **content):
    return {"cell": cell, "class": cls, "name": name, "label": label, "content": content}


def label(text, name, max_width=None, disabled=False):
    return (text, name, max_width, disabled)


def checks(names_and_texts, checked=()):
    """A row of check boxes at (0,0), (0,1), ... without labels."""
    return [field((0, column), "QCheckBox", name, text=text, checked=name in checked)
            for column, (name, text) in enumerate(names_and_texts)]


PORT_IDS = ["1 = Port 1", "2 = Port 2"]
MESSAGE_NAMES = [
    "RMC", "GGA", "GSV", "GSA", "VTG", "GLL", "GST", "PRVLODO", "PRVLGEOFENCESTATUS", "PRVLANTENNASTATUS",
    "PRVLGNSSTEMP", "PRVLVEHMSG", "PRVLSENMSG", "PRVLTAR", "RTCM3-1006", "RTCM3-1077", "RTCM3-1097",
    "RTCM3-1117", "RTCM3-1127",
]

# Equal item for item on the pages that share them: a baud rate and its four bytes, low byte first; what to
# do with the active and the saved configuration.
BAUD_RATE_VALUES = ["None   = 0x00 0x00 0x00 0x00", "115200 = 0x00 0xC2 0x01 0x00", "230400 = 0x00 0x84 0x03 0x00",
                    "460800 = 0x00 0x08 0x07 0x00", "921600 = 0x00 0x10 0x0E 0x00"]
CONFIGURATION_ACTIONS = ["0x00 = Save all active parameters to persistent storage",
                         "0x01 = Revert active configuration to previously saved values",
                         "0x02 = Reset active and saved configuration to default values"]

# page: dict(grid, title, line, columns (the line's span), description (label, text, span), group (name,
# span, title), group_grid, vspacer (height, column), hspacer width, fields, buttons [(name, text, column,
# left-to-right[, column span])]). A group title of "" is an empty title. Optional: title_span (columns of the
# title), group_rows (rows the group box spans; the spacers and buttons move down by the extra rows),
# first_column (the column of the title, line, description and group box), spacer_row (the vertical spacer's
# row, the horizontal spacer and the buttons in the next), hspacer_column.
FIELD_PAGES = {
    "page_PRVLVERNO": dict(
        grid="gridLayout_24", title=("label_512", "PRVLVERNO"), line="line_136", columns=2,
        description=("label_513", "Queries the firmware version information.", 1),
        group=("groupBox_214", 2, ""), group_grid="gridLayout_22", vspacer=(272, 1), hspacer=504,
        fields=[
            field((0, 1), "QComboBox", "comboBox_PRVLVERNOVerType", label("VerType", "label_27", 84),
                  items=["MainVer", "SubVer"]),
            field((1, 0, 1, 2), "QLineEdit", "lineEdit_MainVersion", text="", placeholder="", read_only=True,
                  alignment="Qt::AlignLeading|Qt::AlignLeft|Qt::AlignVCenter"),
        ],
        buttons=[("poll_PRVLVERNO", "Query", 1, False)]),
    "page_PRVLCFGCNST": dict(
        grid="gridLayout_5", title=("label_494", "PRVLCFGCNST"), line="line_125", columns=3,
        description=("label_495", "Sets/gets the GNSS constellation configuration.", 1),
        group=("groupBox_28", 2, ""), group_grid="gridLayout_62", vspacer=(365, 2), hspacer=214,
        fields=checks([("checkBox_PRVLCFGCNSTGPS", "GPS"), ("checkBox_PRVLCFGCNSTGLONASS", "GLONASS"),
                       ("checkBox_PRVLCFGCNSTGalileo", "Galileo"), ("checkBox_PRVLCFGCNSTBDS", "BDS"),
                       ("checkBox_PRVLCFGCNSTQZSS", "QZSS"), ("checkBox_PRVLCFGCNSTNavIC", "NavIC")]),
        buttons=[("Query_PRVLCFGCNST", "Query", 1, False), ("Set_PRVLCFGCNST", "Setting", 2, False)]),
    "page_PRVLCFGFIXRATE": dict(
        grid="gridLayout_13", title=("label_498", "PRVLCFGFIXRATE"), line="line_127", columns=3,
        description=("label_499", "Sets/gets the position fix interval.", 1),
        group=("groupBox_7", 2, ""), group_grid="gridLayout_12", vspacer=(272, 2), hspacer=423,
        fields=[field((0, 1), "QComboBox", "comboBoxPRVLCFGFIXRATEInterval", label("Interval", "label_10", 70),
                      items=["100 ms", "200 ms", "500 ms", "1000 ms"])],
        buttons=[("Query_PRVLCFGFIXRATE", "Query", 1, False), ("Set_PRVLCFGFIXRATE", "Setting", 2, False)]),
    "page_PRVLCFGNMEADP": dict(
        grid="gridLayout_25", title=("label_514", "PRVLCFGNMEADP"), line="line_137", columns=3,
        description=("label_515", "Configures the decimal places of NMEA messages.", 3),
        group=("groupBox_11", 3, ""), group_grid="gridLayout_14", vspacer=(230, 2), hspacer=423,
        fields=[
            field((0, 1), "QSpinBox", "spinBoxUTC_DP", label("UTC_DP", "label_23", 70), range=(0, 3), value=3),
            field((0, 3), "QSpinBox", "spinBoxPOS_DP", label("POS_DP", "label_24", 70), range=(0, 8), value=6),
            field((0, 5), "QSpinBox", "spinBoxALT_DP", label("ALT_DP", "label_25", 70), range=(0, 3), value=3),
            field((1, 1), "QSpinBox", "spinBoxDOP_DP", label("DOP_DP", "label_26"), range=(0, 3), value=2),
            field((1, 3), "QSpinBox", "spinBoxSPD_DP", label("SPD_DP", "label_29"), range=(0, 3), value=3),
            field((1, 5), "QSpinBox", "spinBoxCOG_DP", label("COG_DP", "label_30"), range=(0, 3), value=2),
        ],
        buttons=[("Query_PRVLCFGNMEADP", "Query", 1, False), ("Set_PRVLCFGNMEADP", "Setting", 2, False)]),
    "page_PRVLCFGMSGRATE": dict(
        grid="gridLayout_27", title=("label_518", "PRVLCFGMSGRATE"), line="line_138", columns=3,
        description=("label_519", "Configures the message output rate on the current port.", 1),
        group=("groupBox_12", 3, ""), group_grid="gridLayout_26", vspacer=(218, 2), hspacer=423,
        fields=[
            field((0, 1), "QComboBox", "comboBoxPRVLCFGMSGRATEPortType", label("PortType", "label_80"),
                  items=["1 = UART"]),
            field((1, 1), "QComboBox", "comboBoxPRVLCFGMSGRATEPortID", label("PortID", "label_52"), items=PORT_IDS),
            field((2, 1), "QComboBox", "comboBoxPRVLCFGMSGRATEMsgName", label("MsgName", "label_31"),
                  items=MESSAGE_NAMES),
            field((3, 1), "QSpinBox", "spinBoxPRVLCFGMSGRATERate", label("Rate", "label_32"), range=(0, 20), value=0),
            field((4, 1), "QLineEdit", "lineEditPRVLCFGMSGRATEMsgVer",
                  label("MsgVer", "labelPRVLCFGMSGRATEMsgVer", disabled=True),
                  placeholder="Message version. Optional.", disabled=True),
        ],
        buttons=[("Query_PRVLCFGMSGRATE", "Query", 1, False), ("Set_PRVLCFGMSGRATE", "Setting", 2, False)]),
    "page_PRVLCFGUART": dict(
        grid="gridLayout_31", title=("label_521", "PRVLCFGUART"), line="line_139", columns=3,
        description=("label_520", "Sets/gets the baud rate and related configuration of the UART interface.", 1),
        group=("groupBox_13", 3, ""), group_grid="gridLayout_28", vspacer=(137, 2), hspacer=423,
        fields=[
            field((0, 1), "QComboBox", "comboBoxPRVLCFGUARTIndex", label("Index", "label_34", 57),
                  items=["None", "1 = UART 1", "2 = UART 2"]),
            field((1, 1), "QComboBox", "comboBoxPRVLCFGUARTBaudRate", label("BaudRate", "label_33"),
                  items=["115200", "230400", "460800", "921600"], current=2),
            field((2, 1), "QComboBox", "comboBoxPRVLCFGUARTDataBit", label("DataBit", "label_38"),
                  items=["7 = 7 bits", "8 = 8 bits"], current=1),
            field((3, 1), "QComboBox", "comboBoxPRVLCFGUARTParity", label("Parity", "label_35"),
                  items=["0 = No parity", "1 = Odd parity", "2 = Even parity"]),
            field((4, 1), "QComboBox", "comboBoxPRVLCFGUARTStopBit", label("StopBit", "label_36"),
                  items=["0.5 = 0.5 stop bit", "1 = 1 stop bit", "2 = 2 stop bits"], current=1),
            field((5, 1), "QComboBox", "comboBoxPRVLCFGUARTFlowCtrl", label("FlowCtrl", "label_37"),
                  items=["0 = None", "1 = HW_RTS", "2 = HW_CTS", "3 = HW_RTS_CTS"]),
        ],
        buttons=[("Query_PRVLCFGUART", "Query", 1, False), ("Set_PRVLCFGUART", "Setting", 2, False)]),
    "page_PRVLCFGPROT": dict(
        grid="gridLayout_44", title=("label_545", "PRVLCFGPROT"), line="line_157", columns=3,
        description=("label_546", "Configures the protocol for the input and output of the port.", 1),
        group=("groupBox_23", 3, ""), group_grid="gridLayout_43", vspacer=(304, 2), hspacer=531,
        fields=[
            field((0, 1), "QComboBox", "comboBoxPRVLCFGPROTPortType", label("PortType", "label_70", 57),
                  items=["1 = UART"]),
            field((1, 1), "QComboBox", "comboBoxPRVLCFGPROTPortID", label("PortID", "label_79"), items=PORT_IDS),
            field((2, 1), "QComboBox", "comboBoxPRVLCFGPROTInputProt", label("InputProt", "label_81"),
                  items=["NMEA"]),
            field((3, 1), "QComboBox", "comboBoxPRVLCFGPROTOutputProt", label("OutputProt", "label_78"),
                  items=["NMEA", "RTCM3", "NMEA + RTCM3"]),
        ],
        buttons=[("Query_PRVLCFGPROT", "Query", 1, False), ("Set_PRVLCFGPROT", "Setting", 2, False)]),
    "page_PRVXCFGFIXRATE": dict(
        grid="gridLayout_57", title=("label_547", "PRVLCFGFIXRATE"), line="line_160", columns=3,
        description=("label_548", "Configures the position fix rate.", 1),
        group=("groupBox_24", 3, ""), group_grid="gridLayout_56", vspacer=(389, 2), hspacer=531,
        fields=[field((0, 1), "QComboBox", "comboBoxPRVXCFGFIXRATEInterval", label("Interval", "label_82", 70),
                      items=["100", "200", "500", "1000"])],
        buttons=[("Query_PRVXCFGFIXRATE", "Query", 1, False), ("Set_PRVXCFGFIXRATE", "Setting", 2, False)]),
    "page_PRVLCFGSBAS": dict(
        grid="gridLayout_59", title=("label_549", "PRVLCFGSBAS"), line="line_161", columns=3,
        description=("label_550", "Configures the SBAS configuration.", 1),
        group=("groupBox_25", 3, "Value of SBAS configuration:"), group_grid="gridLayout_58", vspacer=(376, 2),
        hspacer=531,
        fields=checks([("checkBox_PRVLCFGSBASWAAS", "WAAS"), ("checkBox_PRVLCFGSBASSDCM", "SDCM"),
                       ("checkBox_PRVLCFGSBASEGNOS", "EGNOS"), ("checkBox_PRVLCFGSBASBDSBAS", "BDSBAS"),
                       ("checkBox_PRVLCFGSBASMSAS", "MSAS"), ("checkBox_PRVLCFGSBASGAGAN", "GAGAN")]),
        buttons=[("Query_PRVLCFGSBAS", "Query", 1, False), ("Set_PRVLCFGSBAS", "Setting", 2, False)]),
    "page_PRVLUNIQID": dict(
        grid="gridLayout_60", title=("label_551", "PRVLUNIQID"), line="line_162", columns=2,
        description=("label_552", "Queries the unique ID of the module.", 1),
        group=("groupBox_27", 2, ""), group_grid="gridLayout_61", vspacer=(372, 1), hspacer=612,
        fields=[
            field((0, 1), "QLineEdit", "lineEdit_PRVLUNIQIDLenth", label("Lenth", "label")),
            field((1, 1), "QLineEdit", "lineEdit_PRVLUNIQIDID", label("ID", "label_3")),
        ],
        buttons=[("Query_PRVLUNIQID", "Query", 1, False)]),
    "page_PRVLCFGRTCM": dict(
        grid="gridLayout_10", title=("label_553", "PRVLCFGRTCM"), line="line_163", columns=3,
        description=("label_554", "This command is used to configure RTCM.", 1),
        group=("groupBox_26", 3, ""), group_grid="gridLayout_63", vspacer=(132, 2), hspacer=532,
        fields=[
            field((0, 1), "QSpinBox", "spinBoxPRVLCFGRTCMMSM_Type", label("MSM_Type", "label_7"), range=(1, 7),
                  value=7),
            field((1, 1), "QComboBox", "comboBoxPRVLCFGRTCMMSM_Mode", label("MSM_Mode", "label_84"),
                  items=["0 = Not output MSM when no satellite searched.",
                         "1 = Output MSM header when no satellite searched."]),
            field((2, 1), "QSpinBox", "spinBoxPRVLCFGRTCMMSM_ElevThd", label("MSM_ElevThd", "label_86"),
                  range=(-90, 90), value=-90),
            field((3, 1), "QSplitter", "splitter_2", label("MEAS_Flag", "label_85"), children=[
                ("checkBoxPRVLCFGRTCMMEAS_FlagPR", "PR (Pseudorange) valid flag", True),
                ("checkBoxPRVLCFGRTCMMEAS_FlagDoppler", "Doppler valid flag", True),
                ("checkBoxPRVLCFGRTCMMEAS_FlagCP", "CP (Carrier Phase) valid flag", True)]),
            field((4, 1), "QSplitter", "splitter_3", label("MEAS_Config", "label_83"), children=[
                ("checkBoxPRVLCFGRTCMMEAS_ConfigTSD", "The sign of doppler", False),
                ("checkBoxPRVLCFGRTCMMEAS_ConfigSmoothPR", "Smooth PR", True),
                ("checkBoxPRVLCFGRTCMMEAS_ConfigClock", "Clock compensation", True)]),
            field((5, 1), "QComboBox", "comboBoxPRVLCFGRTCMEPH_Mode", label("EPH_Mode", "label_8"),
                  items=["0 = Disable", "1 = Output when updating",
                         "2 = Output when updating and output at certain intervals", "3 = Output on each epoch"],
                  current=1),
            field((6, 1), "QSpinBox", "spinBoxPRVLCFGRTCMEPH_Interval", label("EPH_Interval", "label_9"),
                  range=(0, 7200), value=0),
        ],
        buttons=[("Query_PRVLCFGRTCM", "Query", 1, False), ("Set_PRVLCFGRTCM", "Setting", 2, False)]),
    "page_PRVLCFGNMEATID": dict(
        grid="gridLayout_65", title=("label_556", "PRVLCFGNMEATID"), line="line_164", columns=3,
        description=("label_555", "Configures the NMEA Talker ID.", 1),
        group=("groupBox_29", 3, ""), group_grid="gridLayout_64", vspacer=(265, 2), hspacer=532,
        fields=[
            field((0, 1), "QLineEdit", "lineEditPRVLCFGNMEATIDMain_TalkerID", label("Main_TalkerID", "label_87"),
                  max_length=2),
            field((2, 1), "QComboBox", "comboBoxPRVLCFGNMEATIDGSV_TalkerID", label("GSV_TalkerID", "label_43"),
                  items=["0", "1"]),
        ],
        buttons=[("Query_PRVLCFGNMEATID", "Query", 1, False), ("Set_PRVLCFGNMEATID", "Setting", 2, False)]),
    "page_PRVLCFGPPS": dict(
        grid="gridLayout_38", title=("label_522", "PRVLCFGPPS"), line="line_141", columns=3,
        description=("label_523", "Sets/gets the PPS function parameters.", 1),
        group=("groupBox_14", 3, ""), group_grid="gridLayout_37", vspacer=(137, 2), hspacer=423,
        fields=[
            field((0, 1), "QComboBox", "comboBoxPRVLCFGPPSIndex", label("Index", "label_40", 70), items=["1 = PPS1"]),
            field((1, 1), "QComboBox", "comboBoxPRVLCFGPPSEnable", label("Enable", "label_42"),
                  items=["0 = Disable", "1 = Enable"], current=1),
            field((2, 1), "QSpinBox", "spinBoxPRVLCFGPPSDuration", label("Duration", "label_47"), range=(0, 900),
                  value=100, suffix="ms"),
            field((3, 1), "QComboBox", "comboBoxPRVLCFGPPSMode", label("Mode", "label_41"),
                  items=["1 = PPS always output", "2 = PPS output in 2D fix", "3 = PPS output in 3D fix"]),
            field((4, 1), "QComboBox", "comboBoxPRVLCFGPPSPolarity", label("Polarity", "label_39"),
                  items=["0 = Low", "1 = High"], current=1),
            field((5, 1), "QComboBox", "comboBoxPRVLCFGPPSInterval", label("Interval", "label_PRVLCFGPPSInterval"),
                  items=["0 = Every second", "1 = Odd seconds", "2 = Even seconds"]),
        ],
        buttons=[("Query_PRVLCFGPPS", "Query", 1, False), ("Set_PRVLCFGPPS", "Setting", 2, False)]),
    "page_PRVLCFGODO": dict(
        grid="gridLayout_40", title=("label_525", "PRVLCFGODO"), line="line_142", columns=3,
        description=("label_524", "Sets/gets odometer feature.", 1),
        group=("groupBox_15", 3, ""), group_grid="gridLayout_39", vspacer=(245, 2), hspacer=423,
        fields=[
            field((0, 1), "QComboBox", "comboBoxPRVLCFGODOState", label("State", "label_54", 70),
                  items=["0 = Disabled", "1 = Enabled"]),
            field((1, 1), "QLineEdit", "lineEditPRVLCFGODOInitDist", label("InitDist", "label_49"), text="0"),
        ],
        buttons=[("Query_PRVLCFGODO", "Query", 1, False), ("Set_PRVLCFGODO", "Setting", 2, False)]),
    "page_PRVLCFGGEOFENCE": dict(
        grid="gridLayout_2", title=("label_526", "PRVLCFGGEOFENCE"), line="line_143", columns=4,
        description=("label_57", "Sets/gets the geofence feature.", 1),
        group=("groupBox_129", 4, ""), group_grid="gridLayout", vspacer=(49, 2), hspacer=40,
        fields=[
            field((0, 1), "QSpinBox", "spinBoxPRVLCFGGEOFENCEIndex", label("Index", "label_58"), range=(0, 3),
                  value=0),
            field((1, 1), "QComboBox", "comboBox_PRVLCFGGEOFENCEStatus", label("Status", "label_717"),
                  items=["0 = Disable", "1 = Enable"]),
            field((2, 1), "QComboBox", "comboBox_PRVLCFGGEOFENCEShape", label("Shape", "label_718"),
                  items=["0 = A circle defined by its center and radius",
                         "1 = A circle defined by a center and a point on the circle", "2 = Triangle",
                         "3 = Quadrangle (such as square, rectangle, trapezium, etc.)"]),
            field((3, 1), "QLineEdit", "lineEditPRVLCFGGEOFENCELat0", label("Lat0", "label_PRVLCFGGEOFENCELat0"),
                  placeholder="Latitude of first point.(Degree)"),
            field((4, 1), "QLineEdit", "lineEditPRVLCFGGEOFENCELon0", label("Lon0", "label_PRVLCFGGEOFENCELon0"),
                  placeholder="Longitude of first point.(Degree)"),
            field((5, 1), "QLineEdit", "lineEditPRVLCFGGEOFENCELat1",
                  label("Lat1/Radius", "label_PRVLCFGGEOFENCELat1R"),
                  placeholder="Circle radius of  Or  the latitude of the second  point.(Meter / Degree)"),
            field((6, 1), "QLineEdit", "lineEditPRVLCFGGEOFENCELon1", label("Lon1", "label_PRVLCFGGEOFENCELon1"),
                  placeholder="Longitude of second point.(Degree)"),
            field((7, 1), "QLineEdit", "lineEditPRVLCFGGEOFENCELat2", label("Lat2", "label_PRVLCFGGEOFENCELat2"),
                  placeholder="Latitude of third point.(Degree)"),
            field((8, 1), "QLineEdit", "lineEditPRVLCFGGEOFENCELon2", label("Lon2", "label_PRVLCFGGEOFENCELon2"),
                  placeholder="Longitude of third point.(Degree)"),
            field((9, 1), "QLineEdit", "lineEditPRVLCFGGEOFENCELat3", label("Lat3", "label_PRVLCFGGEOFENCELat3"),
                  placeholder="Latitude of fourth point.(Degree)"),
            field((10, 1), "QLineEdit", "lineEditPRVLCFGGEOFENCELon3", label("Lon3", "label_PRVLCFGGEOFENCELon3"),
                  placeholder="Longitude of fourth point.(Degree)"),
        ],
        buttons=[("Query_PRVLCFGGEOFENCE", "Query", 2, False), ("set_PRVLCFGGEOFENCE", "Setting", 3, True)]),
    "page_PRVLCFGANTENNA": dict(
        grid="gridLayout_46", title=("label_527", "PRVLCFGANTENNA"), line="line_144", columns=3,
        description=("label_528", "Sets/gets the antenna working mode.", 1),
        group=("groupBox_16", 3, ""), group_grid="gridLayout_45", vspacer=(245, 2), hspacer=423,
        fields=[
            field((0, 1), "QComboBox", "comboBoxPRVLCFGANTENNAPower", label("Power", "label_61", 70),
                  items=["0 = Power off", "1 = Power on"], current=1),
            field((1, 1), "QComboBox", "comboBoxPRVLCFGANTENNAMode", label("Mode", "label_62"),
                  items=["0 = Automatic mode", "1 = Manual mode, using internal antenna",
                         "2 = Manual mode, using external antenna"]),
        ],
        buttons=[("Query_PRVLCFGANTENNA", "Query", 1, False), ("Set_PRVLCFGANTENNA", "Setting", 2, False)]),
    "page_ResetRequest": dict(
        grid="gridLayout_3", title=("label_529", "Reset Request (13002)"), line="line_145", columns=3,
        description=("label_530", "Restarts the system and deletes positioning related information. Performs a "
                     "specified group of reset \noperations.", 3),
        group=("groupBox_17", 3, ""), group_rows=2, group_grid="gridLayout_47", vspacer=(341, 1), hspacer=512,
        fields=[field((0, 1), "QComboBox", "comboBoxTypesOfRestarts", label("TypesOfRestarts", "label_63", 140),
                      items=["HOT_START", "WARM_START", "COLD_START", "FACTORY_RESET"])],
        buttons=[("Setting_ResetRequest", "Setting", 1, False, 2)]),
    "page_ShutdownRequest": dict(
        grid="gridLayout_4", title=("label_531", "Shutdown Request (13005)"), line="line_146", columns=2,
        description=("label_532", "Powers off the module and sets whether to save the active configuration.", 2),
        group=("groupBox_18", 2, ""), group_grid="gridLayout_48", vspacer=(315, 1), hspacer=512,
        fields=[field((0, 1), "QComboBox", "comboBoxShutdownFlag", label("ShutdownFlag", "label_64", 140),
                      items=CONFIGURATION_ACTIONS)],
        buttons=[("Setting_ShutdownFlag", "Setting", 1, False)]),
    "page_SetGetConfiguration": dict(
        grid="gridLayout_6", title=("label_533", "Set Configuration (13100) & Get Configuration (13101)"),
        title_span=2, line="line_147", columns=3,
        description=("label_534", "Sets/Gets the parameters of a user configuration.", 3),
        group=("groupBox_19", 3, ""), group_grid="gridLayout_49", vspacer=(261, 2), hspacer=431,
        fields=[
            field((0, 1), "QComboBox", "comboBoxParameterType", label("ParameterType", "label_65", 140),
                  items=["0x00 0x00 = Invalid", "0x00 0x01 = UART 1 Baud Rate", "0x01 0x01 = UART 2 Baud Rate"]),
            field((1, 1), "QComboBox", "comboBoxConfigurationFlags", label("Flags", "label_2"),
                  items=["0x00 = The current value is set to a temporary run value",
                         "0x01 = The current value is set to the stored value"]),
            field((2, 1), "QComboBox", "comboBoxParameterValue", label("ParameterValue", "label_4"),
                  items=BAUD_RATE_VALUES),
        ],
        buttons=[("Query_SetGetConfiguration", "Query", 1, False),
                 ("Setting_SetGetConfiguration", "Setting", 2, False)]),
    "page_SaveConfiguration": dict(
        grid="gridLayout_7", title=("label_535", "Save Configuration (13102)"), line="line_148", columns=2,
        description=("label_536", "Saves, reverts or resets the configuration.", 2),
        group=("groupBox_20", 2, ""), group_grid="gridLayout_50", vspacer=(315, 1), hspacer=512,
        fields=[field((0, 1), "QComboBox", "comboBoxSaveAction", label("SaveAction", "label_66", 110),
                      items=CONFIGURATION_ACTIONS)],
        buttons=[("Setting_SaveConfiguration", "Setting", 1, False)]),
    # Rows 5 and 6 (the message ids of each protocol) and 7 and 8 (the full and the short rate list) are
    # alternatives, all built visible: the window shows one of each pair.
    "page_SetGetMessageRate": dict(
        grid="gridLayout_9", title=("label_538", "Set Message Rate (13220) & Get Message Rate (13221)"),
        title_span=2, line="line_149", columns=3,
        description=("label_537", "Enables/disables an individual message on a specified output interface, or "
                     "configures its output rate.\n&Queries the current output interval for the specified "
                     "requested message type.", 3),
        group=("groupBox_21", 3, ""), group_grid="gridLayout_51", vspacer=(84, 2), hspacer=431,
        fields=[
            field((0, 1), "QComboBox", "comboBoxTransportType", label("TransportType", "label_67"),
                  items=["0x01 = Serial Port"]),
            field((1, 1), "QComboBox", "comboBoxIndex", label("Index", "label_5"),
                  items=["0x00 = Invalid", "0x01 = UART 1", "0x02 = UART 2"]),
            field((2, 1), "QComboBox", "comboBoxParameterValueMSG", label("ParameterValue", "label_6"),
                  items=BAUD_RATE_VALUES),
            field((3, 1), "QComboBox", "comboBoxProtocolTypeMSG", label("ProtocolType", "label_11"),
                  items=["0x01 = Debug", "0x02 = NMEA"]),
            field((4, 1), "QComboBox", "comboBoxFlagsMSG", label("Flags", "label_12"),
                  items=["0x00 = Current value is set to a temporary run value",
                         "0x01 = Current value is set to the stored value",
                         "0x11 = Current value as well as the previously unsaved temporary \nrun value are set to "
                         "the stored value."]),
            # The bytes are those of the types 11000 to 11004; the numbers are the items' own.
            field((5, 1), "QComboBox", "comboBoxMessageID01", label("MessageID", "label_MessageID1"),
                  items=["0xF8 0x2A = 11000", "0xF9 0x2A = 11101", "0xFA 0x2A = 11102", "0xFB 0x2A = 11103",
                         "0xFC 0x2A = 11104"]),
            field((6, 1), "QComboBox", "comboBoxMessageID02", label("MessageID", "label_MessageID2"),
                  items=["0x00 0x00 = Invalid", "0x01 0x00 = GGA", "0x02 0x00 = GLL", "0x03 0x00 = GSA",
                         "0x04 0x00 = GSV", "0x05 0x00 = RMC", "0x06 0x00 = VTG", "0xB0 0x04 = PRVLVERNO",
                         "0xE8 0x03 = P1CALSTATUS"]),
            field((7, 1), "QComboBox", "comboBoxMessageRate", label("MessageRate", "label_MessageRate00"),
                  items=["0x00 = Disable", "0x01 = Output message at default rate", "0x02 = 10 ms", "0x03 = 20 ms",
                         "0x04 = 40 ms", "0x05 = 50 ms", "0x06 = 100 ms", "0x07 = 200 ms", "0x08 = 500 ms",
                         "0x09 = 1 s", "0x0A = 2 s", "0x0B = 5 s", "0x0C = 10 s"]),
            field((8, 1), "QComboBox", "comboBoxMessageRate01", label("MessageRate", "label_MessageRate01"),
                  items=["0x00 = Disable", "0x01 = Output message at default rate"]),
        ],
        buttons=[("Query_SetGetMessageRate", "Query", 1, False), ("Setting_SetGetMessageRate", "Setting", 2, False)]),
    "page_RCC": dict(
        grid="gridLayout_11", title=("label_540", "RCC (Subtype ID = 2)"), line="line_150", columns=3,
        description=("label_539", "Receiver Configuration and Control", 3),
        group=("groupBox_RCC", 3, ""), group_grid="gridLayout_52", vspacer=(40, 2), hspacer=40,
        fields=[
            field((0, 1), "QLineEdit", "lineEditResponseID", label("Response ID", "label_60"), text="1",
                  max_length=6),
            field((1, 1), "QComboBox", "comboBoxConfigBlock", label("Config. Block", "label_55"),
                  items=["0 = Not used  in input message", "1 = Current configuration (RAM)",
                         "2 = Default configuration", "3 = NVM stored configuration"]),
            field((2, 1), "QSpinBox", "spinBoxConfigPageNumber", label("Config. Page Number", "label_68")),
            field((3, 1), "QComboBox", "comboBoxContinueonNextMessage", label("Continue on Next Message", "label_56"),
                  items=["0 = End", "1 = Continue on next message (for output only)"]),
            field((4, 1), "QComboBox", "comboBoxCDBWriteFlag", label("CDB Write Flag", "label_59"),
                  items=["0 = No", "1 = CDB Write (for input only)"]),
            field((5, 1), "QSpinBox", "spinBoxConfigPageMask", label("Config. Page Mask", "label_13"), range=(0, 15),
                  value=0),
            field((6, 1), "QLineEdit", "lineEditConfigWord", label("Config. Word", "label_14"), text="0x00000000",
                  max_length=10),
        ],
        buttons=[("Query_RCC", "Query", 1, False), ("Setting_RCC", "Setting", 2, False)]),
    # A page of the PVT message that no tree item selects; its button has no slot.
    "page_10": dict(
        grid="gridLayout_15", title=("label_542", "PVT (Subtype ID = 4)"), line="line_151", columns=2,
        description=("label_541", "Receiver Position, Velocity and Time (PVT).", 2),
        group=("groupBox_PVT", 2, ""), group_grid="gridLayout_53", vspacer=(76, 0), spacer_row=5, hspacer=40,
        fields=[field((row, 1), "QLineEdit", edit, label(text, name))
                for row, (text, name, edit) in enumerate([
                    ("Config. Page Number", "label_69", "lineEditConfigPageNumber_2"),
                    ("Config. Page Mask", "label_16", "lineEditConfigPageMask_2"),
                    ("Config. Word", "label_15", "lineEditConfigWord_2"), ("TextLabel", "label_17", "lineEdit"),
                    ("TextLabel", "label_18", "lineEdit_2"), ("TextLabel", "label_19", "lineEdit_3"),
                    ("TextLabel", "label_20", "lineEdit_4"), ("TextLabel", "label_21", "lineEdit_5"),
                    ("TextLabel", "label_22", "lineEdit_6")])],
        buttons=[("Setting_PVT", "Setting", 1, False)]),
    "page_RBXCFG_UART": dict(
        grid="gridLayout_16", title=("label_543", "RBX-CFG-UART (0x02 0x01)"), line="line_140", columns=3,
        description=("label_544", "Sets/gets the UART interface configuration.", 1),
        group=("groupBox_22", 3, ""), group_grid="gridLayout_29", vspacer=(250, 2), hspacer=531,
        fields=[
            field((0, 1), "QComboBox", "comboBoxRBXCFG_UARTIntfID", label("IntfID", "label_50"), items=["0x01"]),
            field((1, 1), "QComboBox", "comboBoxRBXCFG_UARTStatus", label("Status", "label_45", 90),
                  items=["0x01 = Enabled"]),
            field((2, 1), "QComboBox", "comboBoxRBXCFG_UARTBaudRate", label("BaudRate", "label_48"),
                  items=["115200", "230400", "460800", "921600"], current=2),
            field((3, 1), "QComboBox", "comboBoxRBXCFG_UARTDataBit", label("DataBit", "label_51"),
                  items=["8 = 8 bits"]),
            field((4, 1), "QComboBox", "comboBoxRBXCFG_UARTParity", label("Parity", "label_46"),
                  items=["0 = No parity"]),
            field((5, 1), "QComboBox", "comboBoxRBXCFG_UARTStopBit", label("StopBit", "label_44"),
                  items=["1 = 1 stop bit"]),
        ],
        buttons=[("Query_RBXCFG_UART", "Query", 1, False), ("Set_RBXCFG_UART", "Setting", 2, False)]),
    # Everything one column to the right: column 0 stays empty. The IMU index row starts disabled, as the
    # version "0x03" it starts with wants.
    "page_RBXCFG_MSG": dict(
        grid="gridLayout_17", title=("label_491", "RBX-CFG-MSG (0x02 0x10)"), title_span=4, first_column=1,
        line="line_167", columns=5,
        description=("label_71", "Sets/Gets message output rate on the current interface (UART).", 2),
        group=("groupBox", 5, ""), group_grid="gridLayout_18", vspacer=(40, 1), hspacer=40, hspacer_column=2,
        fields=[
            field((1, 1), "QComboBox", "comboBoxRBXCFG_MSGMsgSupported", label("MsgSupported", "label_53", 140),
                  items=["RBX-SEN-IMU (0x10 0x01)"]),
            field((2, 1), "QComboBox", "comboBoxRBXCFG_MSGRate", label("Rate", "label_28"),
                  items=["0 Hz", "10 Hz", "50 Hz", "100 Hz", "200 Hz", "400 Hz"], current=3),
            field((3, 1), "QComboBox", "comboBoxRBXCFG_MSGMsgVer", label("MsgVer", "label_MsgVer"),
                  items=["0x02", "0x03"], current=1),
            field((4, 1), "QComboBox", "comboBoxRBXCFG_MSGIMUIndex", label("IMUIndex", "label_IMUIndex", disabled=True),
                  items=["0x01 = IMU1", "0x02 = IMU2"], disabled=True),
        ],
        buttons=[("Query_RBXCFG_MSG", "Query", 4, False), ("Set_RBXCFG_MSG", "Setting", 5, False)]),
}

# ---- RBX parameter page: a mode list without group box --------------------------------------------------

MODE_PAGES = {
    "page_RBXCTL_PAR": dict(grid="gridLayout_20", title=("label_579", "RBX-CTL-PAR (0x03 0x02)"), line="line_177",
                            label=("label_73", "Mode", 70), combo="comboBoxRBXCTL_PARMode",
                            items=["0x01 = Save", "0x02 = Restore"], button="Set_RBXCTL_PAR"),
}

# ---- RBX query pages: the module's answer in a read-only edit ---------------------------------------------
# page: dict(grid, title (label, text, span), line (name, span), label (name, text), selector (name, items) or
# None, result edit, vertical spacer height, horizontal spacer (width, column), button (name, column,
# left-to-right)).

QUERY_PAGES = {
    "page_RBXINF_VER": dict(
        grid="gridLayout_21", title=("label_603", "RBX-INF-VER (0x06 0x01)", 1), line=("line_178", 2),
        label=("label_74", "Firmware Version:"), selector=None, result="lineEditFVersion", vspacer=404,
        hspacer=(40, 0), button=("Query_RBXINF_VER", 1, True)),
    "page_RBXINF_SN": dict(
        grid="gridLayout_30", title=("label_580", "RBX-INF-SN (0x06 0x02)", 2), line=("line_179", 3),
        label=("label_75", "SNID"), selector=("comboBoxRBXINF_SNSNID", ["0x01 = Module serial number"]),
        result="lineEditRBXINF_SNINFSN", vspacer=399, hspacer=(577, 1), button=("Query_RBXINF_SN", 2, False)),
    "page_RBXINF_INTVER": dict(
        grid="gridLayout_32", title=("label_581", "RBX-INF-INTVER (0x06 0x10)", 2), line=("line_180", 3),
        label=("label_76", "VerID"),
        selector=("comboBoxRBXINF_INTVERID", ["0x01 = MainVer", "0x02 = SubVer", "0x0C = IMU Algo"]),
        result="lineEditRBXINF_INTVERID", vspacer=399, hspacer=(577, 1), button=("Query_RBXINF_INTVER", 2, False)),
    "page_RBXSEN_IMUCALSTATUS": dict(
        grid="gridLayout_42", title=("label_604", "RBX-SEN-IMUCALSTATUS (0x10 0x02)", 1), line=("line_181", 2),
        label=("label_77", "Queries the IMU status information."), selector=None,
        result="lineEditRBXSEN_IMUCALSTATUS", vspacer=404, hspacer=(612, 0),
        button=("Query_RBXSEN_IMUCALSTATUS", 1, True)),
}

# ---- Survey-in page ------------------------------------------------------------------------------------
# The surveyed and the manual position: rows of (label, edit, label, edit). The first row's edits carry the
# latitude and the second row's the longitude, so their labels say so.
AUTO_POSITION = [("label_91", "Latitude", "lineEdit_AutoLongitude", "label_96", "X", "lineEdit_AutoX"),
                 ("label_92", "Longitude", "lineEdit_AutoLatitude", "label_94", "Y", "lineEdit_AutoY"),
                 ("label_93", "Altitude", "lineEdit_AutoAltitude", "label_95", "Z", "lineEdit_AutoZ")]
MANUAL_POSITION = [("label_97", "Latitude", "lineEdit_ManualLon", "label_98", "X", "lineEdit_ManualX"),
                   ("label_99", "Longitude", "lineEdit_ManualLat", "label_100", "Y", "lineEdit_ManualY"),
                   ("label_101", "Altitude", "lineEdit_ManualAlt", "label_102", "Z", "lineEdit_ManualZ")]

# ---- XML -----------------------------------------------------------------------------------------------


class Form:
    """Builds the element tree; numbers the spacers as the form editor would."""

    def __init__(self):
        self.spacers = {"vertical": 0, "horizontal": 0}

    @staticmethod
    def prop(parent, name, kind, value, stdset=True):
        element = ET.SubElement(parent, "property", name=name)
        if not stdset:
            element.set("stdset", "0")
        if kind == "string":
            ET.SubElement(element, "string").text = value if value else None
        elif kind in ("number", "enum", "set"):
            ET.SubElement(element, kind).text = str(value)
        elif kind == "bool":
            ET.SubElement(element, "bool").text = "true" if value else "false"
        elif kind == "size":
            size = ET.SubElement(element, "size")
            ET.SubElement(size, "width").text = str(value[0])
            ET.SubElement(size, "height").text = str(value[1])
        return element

    @staticmethod
    def widget(parent, cls, name):
        return ET.SubElement(parent, "widget", {"class": cls, "name": name})

    @staticmethod
    def item(layout, cell):
        attributes = {"row": str(cell[0]), "column": str(cell[1])}
        if len(cell) == 4:
            attributes["rowspan"] = str(cell[2])
            attributes["colspan"] = str(cell[3])
        return ET.SubElement(layout, "item", attributes)

    def spacer(self, layout, cell, orientation, size, policies=None):
        self.spacers[orientation] += 1
        count = self.spacers[orientation]
        name = f"{orientation}Spacer" + ("" if count == 1 else f"_{count}")
        element = ET.SubElement(self.item(layout, cell), "spacer", name=name)
        self.prop(element, "orientation", "enum", "Qt::Vertical" if orientation == "vertical" else "Qt::Horizontal")
        if policies is not None:
            self.prop(element, "sizeType", "enum", policies)
        self.prop(element, "sizeHint", "size", size, stdset=False)

    def vertical_spacer(self, layout, cell, height, width=SPACER_THICKNESS):
        self.spacer(layout, cell, "vertical", (width, height))

    def horizontal_spacer(self, layout, cell, width, height=SPACER_THICKNESS):
        self.spacer(layout, cell, "horizontal", (width, height))

    def label(self, layout, cell, name, text, max_width=None, max_height=None, disabled=False):
        element = self.widget(self.item(layout, cell), "QLabel", name)
        if disabled:
            self.prop(element, "enabled", "bool", False)
        if max_width is not None or max_height is not None:
            self.prop(element, "maximumSize", "size", (max_width or QT_MAX, max_height or QT_MAX))
        self.prop(element, "text", "string", text)
        return element

    def line(self, layout, cell, name):
        element = self.widget(self.item(layout, cell), "Line", name)
        self.prop(element, "orientation", "enum", "Qt::Horizontal")

    def button(self, layout, cell, name, text, left_to_right=False):
        element = self.widget(self.item(layout, cell), "QPushButton", name)
        if left_to_right:
            self.prop(element, "layoutDirection", "enum", "Qt::LeftToRight")
        self.prop(element, "text", "string", text)

    def line_edit(self, layout, cell, name, read_only=False):
        element = self.widget(self.item(layout, cell), "QLineEdit", name)
        if read_only:
            self.prop(element, "readOnly", "bool", True)
        return element

    @staticmethod
    def grid(parent, name):
        return ET.SubElement(parent, "layout", {"class": "QGridLayout", "name": name})

    # -- fields of a group box --

    def field(self, layout, entry):
        cell = entry["cell"]
        if entry["label"] is not None:
            text, name, max_width, disabled = entry["label"]
            self.label(layout, (cell[0], cell[1] - 1), name, text, max_width=max_width, disabled=disabled)
        content = entry["content"]
        element = self.widget(self.item(layout, cell), entry["class"], entry["name"])
        if content.get("disabled"):
            self.prop(element, "enabled", "bool", False)
        cls = entry["class"]
        if cls == "QComboBox":
            # The index is set after the texts: uic emits it in setupUi behind retranslateUi.
            if content.get("current"):
                self.prop(element, "currentIndex", "number", content["current"])
            for text in content["items"]:
                self.prop(ET.SubElement(element, "item"), "text", "string", text)
        elif cls == "QSpinBox":
            # Without a range of its own a spin box keeps Qt's, 0 to 99, and its value 0.
            if "suffix" in content:
                self.prop(element, "suffix", "string", content["suffix"])
            if "range" in content:
                self.prop(element, "minimum", "number", content["range"][0])
                self.prop(element, "maximum", "number", content["range"][1])
            if "value" in content:
                self.prop(element, "value", "number", content["value"])
        elif cls == "QLineEdit":
            if "text" in content:
                self.prop(element, "text", "string", content["text"])
            if "max_length" in content:
                self.prop(element, "maxLength", "number", content["max_length"])
            if "alignment" in content:
                self.prop(element, "alignment", "set", content["alignment"])
            if content.get("read_only"):
                self.prop(element, "readOnly", "bool", True)
            if "placeholder" in content:
                self.prop(element, "placeholderText", "string", content["placeholder"])
        elif cls == "QCheckBox":
            self.prop(element, "text", "string", content["text"])
            if content.get("checked"):
                self.prop(element, "checked", "bool", True)
        elif cls == "QSplitter":
            self.prop(element, "orientation", "enum", "Qt::Horizontal")
            for name, text, checked in content["children"]:
                box = self.widget(element, "QCheckBox", name)
                self.prop(box, "text", "string", text)
                if checked:
                    self.prop(box, "checked", "bool", True)

    # -- pages --

    def action_page(self, page, entry):
        (grid_name, title_name, title, title_wide, line_name, description_name, description, description_wide,
         vertical_height, horizontal_size, button_name, left_to_right, *departures) = entry
        cells = dict(line=(1, 0, 1, 2), vspacer=(3, 1), hspacer=(4, 0), button=(4, 1))
        cells.update(*departures)
        grid = self.grid(page, grid_name)
        self.label(grid, (0, 0, 1, 2) if title_wide else (0, 0), title_name, title)
        self.line(grid, cells["line"], line_name)
        self.label(grid, (2, 0, 1, 2) if description_wide else (2, 0), description_name, description)
        self.vertical_spacer(grid, cells["vspacer"], vertical_height)
        self.horizontal_spacer(grid, cells["hspacer"], *horizontal_size)
        self.button(grid, cells["button"], button_name, "Setting", left_to_right)

    def mode_page(self, page, entry):
        grid = self.grid(page, entry["grid"])
        self.label(grid, (0, 0, 1, 2), *entry["title"])
        self.line(grid, (1, 0, 1, 5), entry["line"])
        label_name, label_text, max_width = entry["label"]
        self.label(grid, (2, 0), label_name, label_text, max_width=max_width)
        combo = self.widget(self.item(grid, (2, 1, 1, 4)), "QComboBox", entry["combo"])
        for text in entry["items"]:
            self.prop(ET.SubElement(combo, "item"), "text", "string", text)
        self.vertical_spacer(grid, (3, 2), 40)
        self.horizontal_spacer(grid, (4, 3), 40)
        self.button(grid, (4, 4), entry["button"], "Setting")

    def query_page(self, page, entry):
        grid = self.grid(page, entry["grid"])
        title_name, title, title_span = entry["title"]
        self.label(grid, (0, 0, 1, title_span) if title_span > 1 else (0, 0), title_name, title)
        line_name, columns = entry["line"]
        self.line(grid, (1, 0, 1, columns), line_name)
        self.label(grid, (2, 0), *entry["label"])
        if entry["selector"] is not None:
            name, items = entry["selector"]
            combo = self.widget(self.item(grid, (2, 1, 1, 2)), "QComboBox", name)
            for text in items:
                self.prop(ET.SubElement(combo, "item"), "text", "string", text)
        self.line_edit(grid, (3, 0, 1, columns), entry["result"], read_only=True)
        self.vertical_spacer(grid, (4, 0), entry["vspacer"])
        width, column = entry["hspacer"]
        self.horizontal_spacer(grid, (5, column), width)
        name, column, left_to_right = entry["button"]
        self.button(grid, (5, column), name, "Query", left_to_right)

    def field_page(self, page, entry):
        columns = entry["columns"]
        first = entry.get("first_column", 0)
        grid = self.grid(page, entry["grid"])
        title_span = entry.get("title_span", 1)
        self.label(grid, (0, first, 1, title_span) if title_span > 1 else (0, first), *entry["title"])
        self.line(grid, (1, first, 1, columns), entry["line"])
        description_name, description, description_span = entry["description"]
        self.label(grid, (2, first, 1, description_span) if description_span > 1 else (2, first), description_name,
                   description)
        group_name, group_span, group_title = entry["group"]
        group_rows = entry.get("group_rows", 1)
        group = self.widget(self.item(grid, (3, first, group_rows, group_span)), "QGroupBox", group_name)
        self.prop(group, "title", "string", group_title)
        group_grid = self.grid(group, entry["group_grid"])
        for field_entry in entry["fields"]:
            self.field(group_grid, field_entry)
        height, column = entry["vspacer"]
        spacer_row = entry.get("spacer_row", 3 + group_rows)
        self.vertical_spacer(grid, (spacer_row, column), height)
        self.horizontal_spacer(grid, (spacer_row + 1, entry.get("hspacer_column", 0)), entry["hspacer"])
        for name, text, column, left_to_right, *span in entry["buttons"]:
            cell = (spacer_row + 1, column, 1, span[0]) if span else (spacer_row + 1, column)
            self.button(grid, cell, name, text, left_to_right)

    def position_group(self, layout, cell, group_name, grid_name, rows, read_only):
        group = self.widget(self.item(layout, cell), "QGroupBox", group_name)
        self.prop(group, "title", "string", "")
        grid = self.grid(group, grid_name)
        for row, (label_name, label_text, edit, axis_name, axis, axis_edit) in enumerate(rows):
            self.label(grid, (row, 0), label_name, label_text)
            self.line_edit(grid, (row, 1), edit, read_only)
            self.label(grid, (row, 2), axis_name, axis)
            self.line_edit(grid, (row, 3), axis_edit, read_only)

    def survey_page(self, page):
        grid = self.grid(page, "gridLayout_70")
        self.label(grid, (0, 0), "label_558", "PRVLSVINSTATUS", max_height=16)
        self.line(grid, (1, 0, 1, 2), "line_165")
        self.label(grid, (2, 0), "label_557", "Outputs the survey-in feature status.", max_height=25)
        self.widget(self.item(grid, (2, 1, 2, 1)), "QListView", "listView")
        tabs = self.widget(self.item(grid, (3, 0, 2, 1)), "QTabWidget", "tabWidget")
        self.prop(tabs, "currentIndex", "number", 0)

        auto = self.widget(tabs, "QWidget", "tab")
        ET.SubElement(ET.SubElement(auto, "attribute", name="title"), "string").text = "Auto"
        auto_grid = self.grid(auto, "gridLayout_66")
        self.label(auto_grid, (0, 0), "label_88", "MIN Duration(1-60000):")
        duration = self.line_edit(auto_grid, (0, 1), "lineEdit_miniDuration")
        self.prop(duration, "text", "string", "60000")
        self.horizontal_spacer(auto_grid, (0, 2), 258)
        self.button(auto_grid, (0, 3), "pushButton_AutoSurvey", "Start Auto Survey")
        progress = self.widget(self.item(auto_grid, (1, 0, 1, 4)), "QProgressBar", "progressBar")
        self.prop(progress, "maximum", "number", PROGRESS_MAX)
        self.prop(progress, "value", "number", PROGRESS_START)
        self.prop(progress, "alignment", "set", "Qt::AlignCenter")
        self.prop(progress, "invertedAppearance", "bool", False)
        self.label(auto_grid, (2, 0), "label_89", "Survey Result")
        self.button(auto_grid, (2, 3), "pushButton_save", "Save")
        self.position_group(auto_grid, (3, 0, 1, 4), "groupBox_3", "gridLayout_68", AUTO_POSITION, True)
        self.vertical_spacer(auto_grid, (4, 0), 40)

        manual = self.widget(tabs, "QWidget", "tab_2")
        ET.SubElement(ET.SubElement(manual, "attribute", name="title"), "string").text = "Manual"
        manual_grid = self.grid(manual, "gridLayout_67")
        self.label(manual_grid, (0, 0, 1, 2), "label_90",
                   "Double-click the element in the right table to import the saved coordinates.")
        kind = self.widget(self.item(manual_grid, (1, 0, 1, 2)), "QGroupBox", "groupBox_2")
        policy = ET.SubElement(ET.SubElement(kind, "property", name="sizePolicy"), "sizepolicy",
                               hsizetype="Preferred", vsizetype="Minimum")
        ET.SubElement(policy, "horstretch").text = "0"
        ET.SubElement(policy, "verstretch").text = "0"
        self.prop(kind, "title", "string", "Pos Type")
        row = ET.SubElement(kind, "layout", {"class": "QHBoxLayout", "name": "horizontalLayout"})
        self.prop(row, "spacing", "number", 0)
        for margin in ("leftMargin", "topMargin", "rightMargin", "bottomMargin"):
            self.prop(row, margin, "number", 0)
        lla = self.widget(ET.SubElement(row, "item"), "QRadioButton", "radioButton_lla")
        self.prop(lla, "text", "string", "LLA(Degree)")
        xyz = self.widget(ET.SubElement(row, "item"), "QRadioButton", "radioButton_xyz")
        self.prop(xyz, "text", "string", "ECEF(m)")
        self.prop(xyz, "checked", "bool", True)
        self.position_group(manual_grid, (2, 0, 1, 2), "groupBox_4", "gridLayout_69", MANUAL_POSITION, False)
        self.vertical_spacer(manual_grid, (3, 0), 0, width=0)
        self.horizontal_spacer(manual_grid, (4, 0), 40)
        self.button(manual_grid, (4, 1), "pushButton_assign", "Assign Coordinates")
        self.button(grid, (4, 1), "pushButton_clear_Item", "Remove")

    # -- frame --

    def tree(self, layout):
        tree = self.widget(self.item(layout, (0, 0)), "QTreeWidget", "treeWidget")
        self.prop(tree, "minimumSize", "size", (TREE_MIN_WIDTH, 0))
        self.prop(tree, "verticalScrollBarPolicy", "enum", "Qt::ScrollBarAsNeeded")
        self.prop(tree, "horizontalScrollBarPolicy", "enum", "Qt::ScrollBarAsNeeded")
        self.prop(tree, "tabKeyNavigation", "bool", False)
        self.prop(tree, "sortingEnabled", "bool", False)
        self.prop(tree, "expandsOnDoubleClick", "bool", True)
        self.prop(tree, "columnCount", "number", 2)
        for header in ("LUMO", "subWidget"):
            self.prop(ET.SubElement(tree, "column"), "text", "string", header)

        def add(parent, entries):
            for shown, page, children in entries:
                element = ET.SubElement(parent, "item")
                self.prop(element, "text", "string", shown)
                self.prop(element, "text", "string", page)
                add(element, children)

        add(tree, TREE)

    def build(self):
        ui = ET.Element("ui", version="4.0")
        ET.SubElement(ui, "class").text = "configurationAll"
        window = self.widget(ui, "QDialog", "configurationAll")
        geometry = ET.SubElement(ET.SubElement(window, "property", name="geometry"), "rect")
        for key, value in (("x", 0), ("y", 0), ("width", WINDOW_SIZE[0]), ("height", WINDOW_SIZE[1])):
            ET.SubElement(geometry, key).text = str(value)
        self.prop(window, "windowTitle", "string", "Dialog")
        icon = ET.SubElement(ET.SubElement(window, "property", name="windowIcon"), "iconset")
        ET.SubElement(icon, "normaloff").text = WINDOW_ICON
        icon[0].tail = WINDOW_ICON

        top = self.grid(window, "gridLayout_8")
        self.prop(top, "leftMargin", "number", TOP_GRID_LEFT_MARGIN)
        self.tree(top)
        log = self.widget(self.item(top, (1, 0, 1, 2)), "QTextEdit", "textEdit")
        self.prop(log, "minimumSize", "size", (0, LOG_MIN_HEIGHT))
        stack = self.widget(self.item(top, (0, 1)), "QStackedWidget", "stackedWidget")
        self.prop(stack, "currentIndex", "number", 0)
        for name, kind in STACK:
            page = self.widget(stack, "QWidget", name)
            if kind == "action":
                self.action_page(page, ACTION_PAGES[name])
            elif kind == "field":
                self.field_page(page, FIELD_PAGES[name])
            elif kind == "survey":
                self.survey_page(page)
            elif kind == "mode":
                self.mode_page(page, MODE_PAGES[name])
            elif kind == "query":
                self.query_page(page, QUERY_PAGES[name])
        ET.SubElement(ui, "resources")
        ET.SubElement(ui, "connections")
        return ui


def main():
    if len(sys.argv) != 2:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    ui = Form().build()
    ET.indent(ui, space=" ")
    text = '<?xml version="1.0" encoding="UTF-8"?>\n' + ET.tostring(ui, encoding="unicode") + "\n"
    with open(sys.argv[1], "w", encoding="utf-8", newline="\n") as output:
        output.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
