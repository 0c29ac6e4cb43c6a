#pragma once

// The virtual device that scripts/virtual-device creates.
// Name under which its sink registers with the sound server; Orvanta plays into it.
inline constexpr char kVirtualDeviceUID[] = "OrvantaVirtualAudioDevice_UID_v1";
// The source of that sink's monitor that meeting programs pick as their microphone.
inline constexpr char kVirtualSourceName[] = "orvanta_virtual_audio";
inline constexpr char kVirtualSourceDescription[] = "Orvanta Virtual Audio";
