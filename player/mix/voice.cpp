#include "voice.h"

Voice VoiceTable[VoiceCount];
