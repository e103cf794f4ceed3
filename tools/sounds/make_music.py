#!/usr/bin/env python3
"""Writes the house music recipes assets/sounds/MusicHouse*.sound.json: four bars of pad,
bass, off-beat hats and a seeded lead over a chord loop, the last note released before the
loop point so that the track loops without a click. Rerun after changing a track."""
import json, os, random

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "sounds")
def hz(n): return round(440.0 * 2 ** ((n - 69) / 12.0), 2)
def env(a, d, s, r): return {"attack": a, "decay": d, "sustain": s, "release": r}
def tone(wave, note, start, dur, gain, e, filt=None):
    l = {"type": "tone", "wave": wave, "frequency": hz(note), "start": round(start, 4),
         "duration": round(dur, 4), "gain": gain, "envelope": e}
    if filt: l["filter"] = filt
    return l
def track(seed, root, chords, scale, beat, bass_pattern, mel_density, lead_wave):
    rnd = random.Random(seed)
    layers = []
    bars = len(chords)
    total = bars * 4 * beat
    for b, ch in enumerate(chords):
        t0 = b * 4 * beat
        # pad: the chord held over the bar, soft and filtered
        for n in ch:
            layers.append(tone("saw", root + n + 12, t0, 4 * beat - 0.02, 0.07, env(0.25, 0.4, 0.7, 0.4),
                               {"type": "lowpass", "cutoff": 1400, "cutoffEnd": 700}))
        # bass
        for i, step in enumerate(bass_pattern):
            if step is None: continue
            layers.append(tone("triangle", root + ch[0] - 12 + step, t0 + i * beat / 2, beat / 2 - 0.03, 0.32,
                               env(0.005, 0.08, 0.6, 0.05)))
        # hats on the off-beats
        for i in range(4):
            layers.append({"type": "noise", "start": round(t0 + i * beat + beat / 2, 4), "duration": 0.05,
                           "gain": 0.08, "envelope": env(0.001, 0.02, 0.2, 0.025),
                           "filter": {"type": "highpass", "cutoff": 7000}})
        # lead: eighth notes from the scale, leaning on the chord
        for i in range(8):
            if rnd.random() > mel_density: continue
            pool = [root + 12 + n for n in ch] * 2 + [root + 12 + s for s in scale]
            note = rnd.choice(pool) + 12
            dur = beat / 2 * (2 if rnd.random() < 0.25 and i < 7 else 1) - 0.03
            layers.append(tone(lead_wave, note, t0 + i * beat / 2, dur, 0.16, env(0.01, 0.06, 0.5, 0.06)))
    return {"sampleRate": 22050, "gain": 1.0, "seed": seed, "duration": round(total, 4), "layers": layers}
major = [0, 2, 4, 7, 9]
minor = [0, 3, 5, 7, 10]
tracks = {
    "MusicHouseA": track(31, 48, [[0, 4, 7], [9, 12, 16], [5, 9, 12], [7, 11, 14]], major, 0.5,
                         [0, None, 12, None, 7, None, 12, 7], 0.7, "triangle"),
    "MusicHouseB": track(47, 45, [[0, 3, 7], [8, 12, 15], [3, 7, 10], [10, 14, 17]], minor, 0.55,
                         [0, 0, None, 0, 7, None, 5, None], 0.55, "square"),
    "MusicHouseC": track(59, 53, [[0, 4, 7], [5, 9, 12], [2, 5, 9], [7, 11, 14]], major, 0.46,
                         [0, None, 7, 12, None, 7, 0, None], 0.75, "triangle"),
}
for name, t in tracks.items():
    with open(os.path.join(OUT, "%s.sound.json" % name), "w") as f:
        json.dump(t, f, indent=1)
        f.write("\n")
    print(name, len(t["layers"]), t["duration"])
