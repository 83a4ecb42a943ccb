#include "channel.h"

MusicChannel ChannelTable[ChannelCount];
