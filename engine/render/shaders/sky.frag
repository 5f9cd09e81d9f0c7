in vec3 vRay;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
out vec4 fragColor;
void main() {
    float up = normalize(vRay).y;
    // Most of the change close over the horizon, as a real sky has.
    float t = pow(clamp(up / 0.55, 0.0, 1.0), 0.7);
    fragColor = vec4(mix(uSkyHorizon, uSkyTop, t), 1.0);
}
