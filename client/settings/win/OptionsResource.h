// Identifiers of the options dialog's resource (frmOptions.rc) and its code.
#pragma once

#define IDD_OPTIONS 200
#define IDD_INPUTBOX 201

#define IDC_FRAM0 1000 /* fram(i) = IDC_FRAM0 + i, 0..7 */
#define IDC_LBL0 1010  /* lbl(i) = IDC_LBL0 + i, 0..18 */
#define IDC_CMBPROV 1030
#define IDC_CHKAUTORUN 1031
#define IDC_CHKVER 1032
#define IDC_LBLTIMEOPROS 1033
#define IDC_SCRLTIMEOPROS 1034
#define IDC_LBLTCOR 1035
#define IDC_SCRLT 1036
#define IDC_CHKDIFFTIME 1037
#define IDC_CHKIFNOTUPDATE 1038
#define IDC_LBLMSGPERIOD 1039
#define IDC_SCRLMSGPERIOD 1040
#define IDC_PICMSGCOLOR 1041
#define IDC_LBLMSGTIME 1042
#define IDC_SCRLMSGTOUT 1043
#define IDC_PICTICONCOLOR0 1044 /* picTIconColor(i) = IDC_PICTICONCOLOR0 + i, 0..3 */
#define IDC_OPTICONTRAY0 1048   /* optIconTray(i) = IDC_OPTICONTRAY0 + i, 0..1 */
#define IDC_CHKTRANSPARENT 1050
#define IDC_CHKFONTBOLD 1051
#define IDC_SCRLTRANS 1052
#define IDC_CMBCOLOR 1053
#define IDC_PICCSTYLE0 1060    /* picCStyle(k) = IDC_PICCSTYLE0 + k, 0..8 */
#define IDC_CHKEDITCOLOR0 1070 /* chkEditColor(i) = IDC_CHKEDITCOLOR0 + i, 0..2 */
#define IDC_CHKOKCANCEL0 1073  /* chkOkCancel(i) = IDC_CHKOKCANCEL0 + i, 0..1 */

#define IDC_INPUT_PROMPT 1100
#define IDC_INPUT_TEXT 1101
