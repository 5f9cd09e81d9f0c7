// Lit: wrapped Lambert (a soft terminator), a soft Blinn highlight and a sky/ground ambient.
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vEdge;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uLit;
uniform int uCoverage;
uniform sampler2D uTex;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform float uSmoothness;
uniform vec3 uFogColor;
uniform vec3 uFog;
uniform int uShadowOn;
uniform highp sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform vec4 uShadowParams;  // strength, filter step (map units), normal offset (world), depth bias
out vec4 fragColor;

// Share of the main light that reaches this point: 2 x 2 filtered taps of the shadow map (each
// itself a 2 x 2 blend), so the edge is soft. Outside the map everything is lit.
float LightReaching(vec3 world, vec3 n) {
    if (uShadowOn == 0) return 1.0;
    vec4 p = uShadowMatrix * vec4(world + n * uShadowParams.z, 1.0);
    vec3 c = p.xyz / p.w * 0.5 + 0.5;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float d = uShadowParams.y * 0.75;
    float z = c.z - uShadowParams.w;
    float sum = texture(uShadowMap, vec3(c.xy + vec2(-d, -d), z)) + texture(uShadowMap, vec3(c.xy + vec2(d, -d), z)) +
                texture(uShadowMap, vec3(c.xy + vec2(-d, d), z)) + texture(uShadowMap, vec3(c.xy + vec2(d, d), z));
    return 1.0 - uShadowParams.x * (1.0 - sum * 0.25);
}

void main() {
    vec4 tex = texture(uTex, vUv);
    vec4 base = uColor * vColor;
    if (uCoverage == 2) base.a *= EdgeCoverage(tex.r, vEdge);
    else if (uCoverage == 1) base.a *= tex.r;
    else base *= tex;
    vec3 rgb = base.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 v = normalize(uCameraPos - vWorld);
        float ndl = dot(n, uLightDir);
        float diffuse = clamp((ndl + 0.3) / 1.3, 0.0, 1.0);
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        vec3 h = normalize(uLightDir + v);
        float shininess = mix(8.0, 96.0, uSmoothness);
        float highlight = pow(max(dot(n, h), 0.0), shininess) * uSmoothness * 0.5 * smoothstep(0.0, 0.25, ndl);
        float reach = LightReaching(vWorld, n);
        rgb = base.rgb * (ambient + uLightColor * diffuse * reach) + uLightColor * highlight * reach;
    }
    rgb += uEmission;
    if (uFog.z > 0.5) {
        float d = length(vWorld - uCameraPos);
        float f = clamp((uFog.y - d) / max(uFog.y - uFog.x, 0.0001), 0.0, 1.0);
        rgb = mix(uFogColor, rgb, f);
    }
    fragColor = vec4(rgb, base.a);
}
