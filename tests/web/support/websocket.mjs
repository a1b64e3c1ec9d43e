// The client side of WebSocket (RFC 6455), enough for a browser's WebDriver
// BiDi endpoint on loopback: text messages, however the server frames them.
//
//   connectWebSocket(url) -> ws          ws://host:port/path, after the upgrade
//   ws.send(text, { frameSize })         one masked text message; frameSize
//                                        splits it into continuation frames
//   ws.on('message', (text) => ...)      each whole text message
//   ws.on('close', ({ code, reason }) => ...)  once, however the link ended
//   ws.ping(data) -> promise             resolves on the matching pong
//   ws.close(code = 1000, reason) -> promise   closing handshake, then the end
//   ws.closed                            promise of { code, reason }
// Pings from the server are answered at once; binary messages are an error.

import { connect } from 'node:net';
import { randomBytes, createHash } from 'node:crypto';
import { EventEmitter } from 'node:events';

const GUID = '258EAFA5-E914-47DA-95CA-C5AB0DC85B11';
const OP = { continuation: 0, text: 1, binary: 2, close: 8, ping: 9, pong: 10 };

export function connectWebSocket(url, { timeoutMs = 10000 } = {}) {
  const { hostname, port, pathname, search } = new URL(url);
  if (!url.startsWith('ws://')) throw new Error(`only ws:// is supported: ${url}`);
  const key = randomBytes(16).toString('base64');
  return new Promise((resolve, reject) => {
    const socket = connect({ host: hostname, port: Number(port || 80) });
    const timer = setTimeout(() => {
      socket.destroy();
      reject(new Error(`websocket ${url}: no upgrade in ${timeoutMs} ms`));
    }, timeoutMs);
    let head = Buffer.alloc(0);
    const onError = (error) => {
      clearTimeout(timer);
      reject(error);
    };
    socket.once('error', onError);
    socket.once('connect', () => {
      socket.write(
        `GET ${pathname}${search} HTTP/1.1\r\n` +
          `Host: ${hostname}:${port}\r\n` +
          'Upgrade: websocket\r\nConnection: Upgrade\r\n' +
          `Sec-WebSocket-Key: ${key}\r\nSec-WebSocket-Version: 13\r\n\r\n`,
      );
    });
    const onData = (chunk) => {
      head = Buffer.concat([head, chunk]);
      const end = head.indexOf('\r\n\r\n');
      if (end < 0) return;
      socket.off('data', onData);
      socket.off('error', onError);
      clearTimeout(timer);
      const lines = head.subarray(0, end).toString('latin1').split('\r\n');
      const headers = {};
      for (const line of lines.slice(1)) {
        const colon = line.indexOf(':');
        headers[line.slice(0, colon).trim().toLowerCase()] = line.slice(colon + 1).trim();
      }
      const accept = createHash('sha1').update(key + GUID).digest('base64');
      if (!/^HTTP\/1\.1 101/.test(lines[0]) || headers['sec-websocket-accept'] !== accept) {
        socket.destroy();
        reject(new Error(`websocket ${url}: upgrade refused: ${lines[0]}`));
        return;
      }
      resolve(new WebSocket(socket, head.subarray(end + 4)));
    };
    socket.on('data', onData);
  });
}

function frame(opcode, payload, fin = true) {
  const mask = randomBytes(4);
  const length = payload.length;
  const header = length < 126 ? Buffer.alloc(2) : length < 65536 ? Buffer.alloc(4) : Buffer.alloc(10);
  header[0] = (fin ? 0x80 : 0) | opcode;
  if (length < 126) {
    header[1] = 0x80 | length;
  } else if (length < 65536) {
    header[1] = 0x80 | 126;
    header.writeUInt16BE(length, 2);
  } else {
    header[1] = 0x80 | 127;
    header.writeBigUInt64BE(BigInt(length), 2);
  }
  const masked = Buffer.alloc(length);
  for (let i = 0; i < length; i++) masked[i] = payload[i] ^ mask[i & 3];
  return Buffer.concat([header, mask, masked]);
}

class WebSocket extends EventEmitter {
  constructor(socket, rest) {
    super();
    this._socket = socket;
    this._buffer = Buffer.alloc(0);
    this._fragments = null;
    this._pings = new Map();
    this._closeSent = false;
    this._ended = false;
    this.closed = new Promise((resolve) => this.once('close', resolve));
    this._closeInfo = { code: 1006, reason: 'connection lost' };
    socket.setNoDelay(true);
    socket.on('data', (chunk) => this._receive(chunk));
    socket.on('error', () => {});
    socket.on('close', () => this._end());
    if (rest.length) setImmediate(() => this._receive(rest));
  }

  _end() {
    if (this._ended) return;
    this._ended = true;
    this._socket.destroy();
    this.emit('close', this._closeInfo);
  }

  _fail(reason) {
    this._closeInfo = { code: 1002, reason };
    this._end();
  }

  _receive(chunk) {
    this._buffer = this._buffer.length ? Buffer.concat([this._buffer, chunk]) : chunk;
    for (;;) {
      const b = this._buffer;
      if (b.length < 2) return;
      const fin = (b[0] & 0x80) !== 0;
      const opcode = b[0] & 0x0f;
      const maskedByServer = (b[1] & 0x80) !== 0;
      let length = b[1] & 0x7f;
      let at = 2;
      if (length === 126) {
        if (b.length < 4) return;
        length = b.readUInt16BE(2);
        at = 4;
      } else if (length === 127) {
        if (b.length < 10) return;
        length = Number(b.readBigUInt64BE(2));
        at = 10;
      }
      let mask = null;
      if (maskedByServer) {
        if (b.length < at + 4) return;
        mask = b.subarray(at, at + 4);
        at += 4;
      }
      if (b.length < at + length) return;
      let payload = Buffer.from(b.subarray(at, at + length));
      this._buffer = b.subarray(at + length);
      if (mask) for (let i = 0; i < payload.length; i++) payload[i] ^= mask[i & 3];
      this._frame(fin, opcode, payload);
      if (this._ended) return;
    }
  }

  _frame(fin, opcode, payload) {
    switch (opcode) {
      case OP.text:
      case OP.binary:
        if (this._fragments) return this._fail('a new message inside a fragmented one');
        if (opcode === OP.binary) return this._fail('binary message');
        if (fin) this.emit('message', payload.toString('utf8'));
        else this._fragments = [payload];
        return;
      case OP.continuation:
        if (!this._fragments) return this._fail('continuation without a message');
        this._fragments.push(payload);
        if (fin) {
          const whole = Buffer.concat(this._fragments);
          this._fragments = null;
          this.emit('message', whole.toString('utf8'));
        }
        return;
      case OP.ping:
        if (!this._closeSent) this._socket.write(frame(OP.pong, payload));
        return;
      case OP.pong: {
        const key = payload.toString('hex');
        const resolve = this._pings.get(key);
        if (resolve) {
          this._pings.delete(key);
          resolve();
        }
        return;
      }
      case OP.close: {
        if (this._closeReceived) return;
        this._closeReceived = true;
        const code = payload.length >= 2 ? payload.readUInt16BE(0) : 1005;
        this._closeInfo = { code, reason: payload.subarray(2).toString('utf8') };
        if (!this._closeSent) {
          this._closeSent = true;
          this._socket.write(frame(OP.close, payload.subarray(0, 2)));
        }
        this._socket.end();
        return;
      }
      default:
        this._fail(`unknown opcode ${opcode}`);
    }
  }

  send(text, { frameSize = Infinity } = {}) {
    if (this._closeSent || this._ended) throw new Error('websocket: send after close');
    const payload = Buffer.from(text, 'utf8');
    if (payload.length <= frameSize) {
      this._socket.write(frame(OP.text, payload));
      return;
    }
    for (let at = 0; at < payload.length; at += frameSize) {
      const last = at + frameSize >= payload.length;
      this._socket.write(frame(at === 0 ? OP.text : OP.continuation, payload.subarray(at, at + frameSize), last));
    }
  }

  ping(data = randomBytes(8).toString('hex')) {
    const payload = Buffer.from(data, 'utf8');
    return new Promise((resolve) => {
      this._pings.set(payload.toString('hex'), resolve);
      this._socket.write(frame(OP.ping, payload));
    });
  }

  async close(code = 1000, reason = '') {
    if (!this._closeSent && !this._ended) {
      this._closeSent = true;
      const payload = Buffer.alloc(2 + Buffer.byteLength(reason));
      payload.writeUInt16BE(code, 0);
      payload.write(reason, 2);
      this._socket.write(frame(OP.close, payload));
      const timer = setTimeout(() => this._end(), 2000);
      await this.closed;
      clearTimeout(timer);
    }
    return this.closed;
  }
}
