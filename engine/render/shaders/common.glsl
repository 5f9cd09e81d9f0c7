// Fragment helpers shared by the programs that draw glyphs; put ahead of every fragment shader.
// Coverage of a distance-field texel cut at `edge`, smoothed over about one screen pixel
// whatever the scale.
float EdgeCoverage(float d, float edge) {
    float w = max(fwidth(d) * 0.75, 0.002);
    return smoothstep(edge - w, edge + w, d);
}
