// The skin pictures that the room's windows load while they are made, decoded ahead.
#include "room/QVClientDlg.h"

#include "foundation/ConfigManger.h"

void CQVClientDlg::DecodeImagesAhead()
{
    // In the order the room asks for them, so that a picture it waits for is soon ready: the
    // control bar, the participant panel and chat, the status bar and the other panels, then
    // the document windows, then what the first paint draws. A picture missing from the list
    // is decoded when it is asked for, as without the list.
    CConfigManger::Instance().DecodeAhead({
        340,  342,  344,  346,  348,  350,  612,  622,  614,  916,  618,  620,  616,  610,
        176,  178,  262,  996,  998,  1000, 1002, 880,  850,  854,  856,  858,  846,  848,
        902,  904,  882,  884,  886,  888,  890,  892,  1012, 1014, 1016, 1018, 1020, 1022,
        1176, 1178, 870,  874,  894,  896,  898,  900,  148,  150,  146,  230,  1038, 908,
        444,  910,  906,  436,  1098, 162,  160,  194,  182,  158,  192,  520,  522,  10902,
        10900, 10904, 10906, 650, 652,  920,
        828,  830,  832,  834,  808,  810,  778,  780,  782,  784,  774,  776,  836,  838,
        812,  814,  824,  826,  818,  820,  822,  844,  840,  842,  352,  356,  354,  380,
        384,  382,  314,  318,  316,  386,  390,  388,  406,  410,  408,  328,  332,  330,
        368,  372,  370,  322,  326,  324,  362,  366,  364,  1226, 1228, 1230, 280,  284,
        282,
        196,
    });
}
